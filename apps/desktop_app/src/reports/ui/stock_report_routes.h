#pragma once
// The stock reports' routes: the stock summary, the brand-wise stock and re-order twins and the
// item detail ledger.
#include "reports/ui/reports_area.h"

namespace reports {

// Any map, even an empty one, opens the report; no map is a route error.
core::Parsed<core::NoArgs> parseItemDetails(const core::RouteExtras& extras);

namespace routes {
inline const auto stockSummary = core::routeHandle<core::NoArgs>("stock_summary", core::parseNoExtras);
inline const auto brandWiseStockReport =
    core::routeHandle<core::NoArgs>("brand_wise_stock_report", core::parseNoExtras);
inline const auto brandWiseLowStockReport =
    core::routeHandle<core::NoArgs>("brand_wise_low_stock_report", core::parseNoExtras);
// Opened from the reports list with {"entry": the menu key}; without an extra map, the error page.
inline const auto itemDetails = core::routeHandle<core::NoArgs>("item_details", parseItemDetails);
}  // namespace routes

void attachStockReportRoutes(core::AreaRegistry& registry, core::Providers& providers, const ReportAreaHooks& hooks);

}  // namespace reports
