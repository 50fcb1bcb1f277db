/*
 * Pairs each of the three profit report addresses with its screen and cubit through a
 * BusinessReportRoute alias, then passes all three to attachReportRoutes in one call. A further
 * profit report needs its handle in the header, an alias here and an argument below.
 */
#include "reports/ui/profit_report_routes.h"

#include "reports/ui/invoice_wise_profit_loss_screen.h"
#include "reports/ui/profit_and_loss_screen.h"
#include "reports/ui/profit_loss_by_item_report_screen.h"


namespace reports {

namespace {
using ProfitAndLossPage = BusinessReportRoute<ProfitAndLossScreen, ProfitAndLossCubit>;
using InvoiceWiseProfitLossPage = BusinessReportRoute<InvoiceWiseProfitLossScreen, InvoiceWiseProfitLossCubit>;
using ProfitLossByItemReportPage = BusinessReportRoute<ProfitLossByItemReportScreen, ProfitLossByItemReportCubit>;
}  // namespace

void attachProfitReportRoutes(core::AreaRegistry& registry, core::Providers& repositories, const ReportAreaHooks& hooks) {
    attachReportRoutes(registry, repositories, hooks, ProfitAndLossPage{routes::profitLoss},
                       InvoiceWiseProfitLossPage{routes::invoiceWiseProfitLoss},
                       ProfitLossByItemReportPage{routes::itemWiseProfitLoss});
}

}  // namespace reports
