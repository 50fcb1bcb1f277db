/*
 * Ties the four stock report routes to their pages and decides which extras may open the item
 * details. The route handles in the header name the parser, so a refused map never reaches the
 * page.
 */
#include "reports/ui/stock_report_routes.h"

#include "reports/ui/brand_wise_stock_report_screen.h"
#include "reports/ui/item_details_report_screen.h"
#include "reports/ui/stock_summary_report_screen.h"

#include "catalogue/data/named_catalogue_repository.h"
#include "database/engine/database_client.h"

namespace reports {

namespace {
// The stock reports' pages; the twins' state objects also read the brands.
using StockSummaryReportPage = BusinessReportRoute<StockSummaryReportScreen, StockSummaryReportCubit>;
using BrandWiseStockReportPage =
    ReportRoute<BrandWiseStockReportScreen, BrandWiseStockReportCubit, catalogue::ProductBrandRepository>;
using ReorderReportPage = ReportRoute<ReorderReportScreen, ReorderReportCubit, catalogue::ProductBrandRepository>;
using ItemDetailsReportPage = BusinessReportRoute<ItemDetailsReportScreen, ItemDetailsReportCubit>;
}  // namespace

core::Parsed<core::NoArgs> parseItemDetails(const core::RouteExtras& extras) {
    // Only the kind of the extras is tested; the map's entries are not read, and NoArgs carries
    // nothing of them to the page.
    if (extras.kind() != core::RouteExtras::Kind::map)
        return core::ErrorSpec{core::ErrorType::missing, core::ErrorScope::route, {}};
    return core::NoArgs{};
}

// Each page object holds the handle it is attached under; the low stock route opens the re-order
// page.
void attachStockReportRoutes(core::AreaRegistry& registry, core::Providers& providers, const ReportAreaHooks& hooks) {
    attachReportRoutes(registry, providers, hooks, StockSummaryReportPage{routes::stockSummary},
                       BrandWiseStockReportPage{routes::brandWiseStockReport},
                       ReorderReportPage{routes::brandWiseLowStockReport}, ItemDetailsReportPage{routes::itemDetails});
}

}  // namespace reports
