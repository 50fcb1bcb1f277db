#include "reports/ui/profit_report_routes.h"

#include "reports/ui/invoice_wise_profit_loss_screen.h"
#include "reports/ui/profit_and_loss_screen.h"
#include "reports/ui/profit_loss_by_item_report_screen.h"

#include "accounts/data/business_repository.h"

namespace reports {

void attachProfitReportRoutes(core::AreaRegistry& registry, core::Providers& repositories, const ReportAreaHooks& hooks) {
    core::Providers* p = &repositories;
    const core::RouteSessionSource session = registry.session();

    registry.attach(
        routes::profitLoss,
        reportScreen<ProfitAndLossScreen, ProfitAndLossCubit, ReportRepository, accounts::BusinessRepository>(
            p, session, hooks));
    registry.attach(routes::invoiceWiseProfitLoss,
                    reportScreen<InvoiceWiseProfitLossScreen, InvoiceWiseProfitLossCubit, ReportRepository,
                                 accounts::BusinessRepository>(p, session, hooks));
    registry.attach(routes::itemWiseProfitLoss,
                    reportScreen<ProfitLossByItemReportScreen, ProfitLossByItemReportCubit, ReportRepository,
                                 accounts::BusinessRepository>(p, session, hooks));
}

}  // namespace reports
