#include "reports/ui/reports_area.h"

#include "reports/ui/expense_category_report_screen.h"
#include "reports/ui/party_report_routes.h"
#include "reports/ui/report_list_page.h"

#include "accounts/data/business_repository.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "database/engine/database_client.h"

namespace reports {

void registerReportsArea(core::AreaRegistry& registry, const core::AppServices& services, ReportAreaHooks hooks) {
    registry.beginArea(QStringLiteral("report_screens"));
    core::Providers& r = services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
    if (!r.has<MenuRepository>()) r.provide<MenuRepository>([db](core::Providers&) { return std::make_unique<MenuRepository>(*db); });
    if (!r.has<ReportRepository>())
        r.provide<ReportRepository>([db](core::Providers&) { return std::make_unique<ReportRepository>(*db); });

    core::Providers* p = &r;
    const core::RouteSessionSource session = registry.session();
    const auto who = [session] { return session ? session() : core::RouteSession{}; };

    registry.attach(routes::reportList, [p, who](core::RouteContext& context, const core::ReportListArgs& args) -> QWidget* {
        const core::RouteSession s = who();
        core::Navigator* navigator = &context.navigator;
        return new ReportListPage(
            std::make_unique<ReportListCubit>(p->get<MenuRepository>(), MenuViewer{s.userId, s.businessId},
                                              args.parentMenuId),
            [navigator](const QString& route, const QString& entryKey) {
                QMap<QString, std::any> entry;
                entry.insert(QStringLiteral("entry"), entryKey);
                navigator->push(route, core::RouteExtras::map(std::move(entry)));
            });
    });

    registry.attach(routes::expenseCategoryReport, [p, who, hooks](core::RouteContext&, const core::NoArgs&) -> QWidget* {
        const core::RouteSession s = who();
        ReportPageServices page;
        page.print = hooks.print;
        page.dateType = hooks.dateType ? hooks.dateType() : uikit::DateType::simpleDate;
        if (p->has<core::FileRepository>()) page.attachmentsDirectory = p->get<core::FileRepository>().attachmentsDirectory();
        return new ExpenseCategoryReportScreen(
            std::make_unique<ExpenseCategoryReportCubit>(p->get<ReportRepository>(), p->get<accounts::BusinessRepository>(),
                                                         s.businessId),
            page);
    });
    attachPartyReportRoutes(registry, services, hooks);
}

}  // namespace reports
