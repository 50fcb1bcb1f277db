#include "reports/ui/stock_report_routes.h"

#include "reports/ui/brand_wise_stock_report_screen.h"
#include "reports/ui/item_details_report_screen.h"
#include "reports/ui/stock_summary_report_screen.h"

#include "accounts/data/business_repository.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "database/engine/database_client.h"

namespace reports {

void attachStockReportRoutes(core::AreaRegistry& registry, core::Providers& providers, const ReportAreaHooks& hooks) {
    core::Providers* p = &providers;
    const core::RouteSessionSource session = registry.session();

    registry.attach(
        routes::stockSummary,
        reportScreen<StockSummaryReportScreen, StockSummaryReportCubit, ReportRepository, accounts::BusinessRepository>(
            p, session, hooks));
    registry.attach(routes::brandWiseStockReport,
                    reportScreen<BrandWiseStockReportScreen, BrandWiseStockReportCubit, ReportRepository,
                                 catalogue::ProductBrandRepository, accounts::BusinessRepository>(p, session, hooks));
    registry.attach(routes::brandWiseLowStockReport,
                    reportScreen<ReorderReportScreen, ReorderReportCubit, ReportRepository,
                                 catalogue::ProductBrandRepository, accounts::BusinessRepository>(p, session, hooks));
    registry.attach(
        routes::itemDetails,
        reportScreen<ItemDetailsReportScreen, ItemDetailsReportCubit, ReportRepository, accounts::BusinessRepository>(
            p, session, hooks));
}

}  // namespace reports
