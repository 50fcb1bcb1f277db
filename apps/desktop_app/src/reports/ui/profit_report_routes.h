#pragma once
// The routes of the three profit reports: "/profit_loss", "/invoice_wise_profit_loss" and
// "/item_wise_profit_loss_report".
#include "reports/ui/reports_area.h"

#include "core/foundation/providers.h"

namespace reports {

namespace routes {
inline const auto profitLoss = core::routeHandle<core::NoArgs>("profit_loss", core::parseNoExtras);
inline const auto invoiceWiseProfitLoss = core::routeHandle<core::NoArgs>("invoice_wise_profit_loss", core::parseNoExtras);
inline const auto itemWiseProfitLoss =
    core::routeHandle<core::NoArgs>("item_wise_profit_loss_report", core::parseNoExtras);
}  // namespace routes

// Attaches the three routes; the report repository and the business repository come from `repositories`.
void attachProfitReportRoutes(core::AreaRegistry& registry, core::Providers& repositories, const ReportAreaHooks& hooks);

}  // namespace reports
