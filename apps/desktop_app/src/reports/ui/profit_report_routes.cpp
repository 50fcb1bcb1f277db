/*
 * Registers the three profit reports in a single call. Each route handle is paired through
 * template arguments with the screen that shows the report and the cubit type behind it, and
 * attachReportRoutes receives all the pairs together with the registry, repositories and hooks.
 */
#include "reports/ui/profit_report_routes.h"

#include "reports/ui/invoice_wise_profit_loss_screen.h"
#include "reports/ui/profit_and_loss_screen.h"
#include "reports/ui/profit_loss_by_item_report_screen.h"


namespace reports {

void attachProfitReportRoutes(core::AreaRegistry& registry, core::Providers& repositories, const ReportAreaHooks& hooks) {
    attachReportRoutes(registry, repositories, hooks,
                       BusinessReportRoute<ProfitAndLossScreen, ProfitAndLossCubit>{routes::profitLoss},
                       BusinessReportRoute<InvoiceWiseProfitLossScreen, InvoiceWiseProfitLossCubit>{
                           routes::invoiceWiseProfitLoss},
                       BusinessReportRoute<ProfitLossByItemReportScreen, ProfitLossByItemReportCubit>{
                           routes::itemWiseProfitLoss});
}

}  // namespace reports
