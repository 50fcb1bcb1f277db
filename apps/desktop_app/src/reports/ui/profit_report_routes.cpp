#include "reports/ui/profit_report_routes.h"

#include "reports/ui/invoice_wise_profit_loss_screen.h"
#include "reports/ui/profit_and_loss_screen.h"
#include "reports/ui/profit_loss_by_item_report_screen.h"

#include "accounts/data/business_repository.h"
#include "core/attachments/file_repository.h"

namespace reports {

namespace {

ReportPageServices profitReportPageServices(core::Providers& p, const ReportAreaHooks& hooks) {
    ReportPageServices page;
    page.print = hooks.print;
    page.dateType = hooks.dateType ? hooks.dateType() : uikit::DateType::simpleDate;
    if (p.has<core::FileRepository>()) page.attachmentsDirectory = p.get<core::FileRepository>().attachmentsDirectory();
    return page;
}

}  // namespace

void attachProfitReportRoutes(core::AreaRegistry& registry, core::Providers& repositories, const ReportAreaHooks& hooks) {
    core::Providers* p = &repositories;
    const core::RouteSessionSource session = registry.session();
    const auto who = [session] { return session ? session() : core::RouteSession{}; };

    registry.attach(routes::profitLoss, [p, who, hooks](core::RouteContext&, const core::NoArgs&) -> QWidget* {
        return new ProfitAndLossScreen(std::make_unique<ProfitAndLossCubit>(p->get<ReportRepository>(),
                                                                            p->get<accounts::BusinessRepository>(),
                                                                            who().businessId),
                                       profitReportPageServices(*p, hooks));
    });
    registry.attach(routes::invoiceWiseProfitLoss, [p, who, hooks](core::RouteContext&, const core::NoArgs&) -> QWidget* {
        return new InvoiceWiseProfitLossScreen(
            std::make_unique<InvoiceWiseProfitLossCubit>(p->get<ReportRepository>(),
                                                         p->get<accounts::BusinessRepository>(), who().businessId),
            profitReportPageServices(*p, hooks));
    });
    registry.attach(routes::itemWiseProfitLoss, [p, who, hooks](core::RouteContext&, const core::NoArgs&) -> QWidget* {
        return new ProfitLossByItemReportScreen(
            std::make_unique<ProfitLossByItemReportCubit>(p->get<ReportRepository>(),
                                                          p->get<accounts::BusinessRepository>(), who().businessId),
            profitReportPageServices(*p, hooks));
    });
}

}  // namespace reports
