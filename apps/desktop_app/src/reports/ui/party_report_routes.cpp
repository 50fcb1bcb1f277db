#include "reports/ui/party_report_routes.h"

#include "reports/ui/party_item_report_screens.h"
#include "reports/ui/party_report_screens.h"
#include "reports/ui/party_statement_screens.h"

#include "accounts/data/business_repository.h"
#include "core/attachments/file_repository.h"
#include "database/engine/database_client.h"
#include "parties/data/party_repository.h"

namespace reports {

void attachPartyReportRoutes(core::AreaRegistry& registry, const core::AppServices& services,
                             const ReportAreaHooks& hooks) {
    core::Providers* p = &services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
    if (!p->has<parties::PartyRepository>())
        p->provide<parties::PartyRepository>(
            [db](core::Providers&) { return std::make_unique<parties::PartyRepository>(*db); });
    const core::RouteSessionSource session = registry.session();
    const auto businessId = [session] { return session ? session().businessId : QString(); };
    const auto pageServices = [p, hooks] {
        ReportPageServices page;
        page.print = hooks.print;
        page.dateType = hooks.dateType ? hooks.dateType() : uikit::DateType::simpleDate;
        if (p->has<core::FileRepository>()) page.attachmentsDirectory = p->get<core::FileRepository>().attachmentsDirectory();
        return page;
    };

    registry.attach(routes::allPartiesReport, [p, businessId, pageServices](core::RouteContext&, const core::NoArgs&) -> QWidget* {
        return new AllPartyReportScreen(std::make_unique<AllPartyReportCubit>(p->get<ReportRepository>(),
                                                                              p->get<accounts::BusinessRepository>(),
                                                                              businessId()),
                                        pageServices());
    });
    registry.attach(routes::salePurchaseByParty,
                    [p, businessId, pageServices](core::RouteContext&, const core::NoArgs&) -> QWidget* {
                        return new SalePurchaseByPartyScreen(
                            std::make_unique<SalePurchaseByPartyCubit>(
                                p->get<ReportRepository>(), p->get<accounts::BusinessRepository>(), businessId()),
                            pageServices());
                    });
    registry.attach(routes::partyStatement, [p, businessId, pageServices](core::RouteContext&, const core::NoArgs&) -> QWidget* {
        return new PartyStatementScreen(
            std::make_unique<PartyStatementCubit>(p->get<ReportRepository>(), p->get<parties::PartyRepository>(),
                                                  p->get<accounts::BusinessRepository>(), businessId()),
            pageServices());
    });
    registry.attach(routes::partyStatementDetails,
                    [p, businessId, pageServices](core::RouteContext&, const core::NoArgs&) -> QWidget* {
                        return new PartyStatementDetailsScreen(
                            std::make_unique<PartyStatementDetailsCubit>(
                                p->get<ReportRepository>(), p->get<parties::PartyRepository>(),
                                p->get<accounts::BusinessRepository>(), businessId()),
                            pageServices());
                    });
    registry.attach(routes::partyByItemReport,
                    [p, businessId, pageServices](core::RouteContext&, const core::NoArgs&) -> QWidget* {
                        return new PartyWiseItemReportScreen(
                            std::make_unique<PartyWiseItemReportCubit>(
                                p->get<ReportRepository>(), p->get<parties::PartyRepository>(),
                                p->get<accounts::BusinessRepository>(), businessId()),
                            pageServices());
                    });
    registry.attach(routes::itemByPartyReport,
                    [p, businessId, pageServices](core::RouteContext&, const core::NoArgs&) -> QWidget* {
                        return new ItemWisePartyReportScreen(
                            std::make_unique<ItemWisePartyReportCubit>(
                                p->get<ReportRepository>(), p->get<accounts::BusinessRepository>(), businessId()),
                            pageServices());
                    });
}

}  // namespace reports
