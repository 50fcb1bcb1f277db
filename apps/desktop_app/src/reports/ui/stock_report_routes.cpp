#include "reports/ui/stock_report_routes.h"

#include "reports/ui/brand_wise_stock_report_screen.h"
#include "reports/ui/item_details_report_screen.h"
#include "reports/ui/stock_summary_report_screen.h"

#include "catalogue/data/named_catalogue_repository.h"
#include "database/engine/database_client.h"

namespace reports {

core::Parsed<core::NoArgs> parseItemDetails(const core::RouteExtras& extras) {
    if (extras.kind() != core::RouteExtras::Kind::map)
        return core::ErrorSpec{core::ErrorType::missing, core::ErrorScope::route, {}};
    return core::NoArgs{};
}

void attachStockReportRoutes(core::AreaRegistry& registry, core::Providers& providers, const ReportAreaHooks& hooks) {
    attachReportRoutes(
        registry, providers, hooks,
        BusinessReportRoute<StockSummaryReportScreen, StockSummaryReportCubit>{routes::stockSummary},
        ReportRoute<BrandWiseStockReportScreen, BrandWiseStockReportCubit, ReportRepository,
                    catalogue::ProductBrandRepository, accounts::BusinessRepository>{routes::brandWiseStockReport},
        ReportRoute<ReorderReportScreen, ReorderReportCubit, ReportRepository, catalogue::ProductBrandRepository,
                    accounts::BusinessRepository>{routes::brandWiseLowStockReport},
        BusinessReportRoute<ItemDetailsReportScreen, ItemDetailsReportCubit>{routes::itemDetails});
}

}  // namespace reports
