#include "reports/ui/stock_report_routes.h"

#include "reports/ui/brand_wise_stock_report_screen.h"
#include "reports/ui/item_details_report_screen.h"
#include "reports/ui/stock_summary_report_screen.h"

#include "accounts/data/business_repository.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "core/attachments/file_repository.h"
#include "database/engine/database_client.h"

namespace reports {

void attachStockReportRoutes(core::AreaRegistry& registry, core::Providers& providers, const ReportAreaHooks& hooks) {
    core::Providers* p = &providers;
    const core::RouteSessionSource session = registry.session();
    const auto businessId = [session] { return session ? session().businessId : QString(); };
    const auto pageServices = [p, hooks] {
        ReportPageServices page;
        page.print = hooks.print;
        page.dateType = hooks.dateType ? hooks.dateType() : uikit::DateType::simpleDate;
        if (p->has<core::FileRepository>()) page.attachmentsDirectory = p->get<core::FileRepository>().attachmentsDirectory();
        return page;
    };

    registry.attach(routes::stockSummary, [p, businessId, pageServices](core::RouteContext&, const core::NoArgs&) -> QWidget* {
        return new StockSummaryReportScreen(std::make_unique<StockSummaryReportCubit>(
                                                p->get<ReportRepository>(), p->get<accounts::BusinessRepository>(),
                                                businessId()),
                                            pageServices());
    });
    registry.attach(routes::brandWiseStockReport,
                    [p, businessId, pageServices](core::RouteContext&, const core::NoArgs&) -> QWidget* {
                        return new BrandWiseStockReportScreen(
                            std::make_unique<BrandWiseStockReportCubit>(
                                p->get<ReportRepository>(), p->get<catalogue::ProductBrandRepository>(),
                                p->get<accounts::BusinessRepository>(), businessId()),
                            pageServices());
                    });
    registry.attach(routes::brandWiseLowStockReport,
                    [p, businessId, pageServices](core::RouteContext&, const core::NoArgs&) -> QWidget* {
                        return new ReorderReportScreen(
                            std::make_unique<ReorderReportCubit>(p->get<ReportRepository>(),
                                                                 p->get<catalogue::ProductBrandRepository>(),
                                                                 p->get<accounts::BusinessRepository>(), businessId()),
                            pageServices());
                    });
    registry.attach(routes::itemDetails, [p, businessId, pageServices](core::RouteContext&, const core::NoArgs&) -> QWidget* {
        return new ItemDetailsReportScreen(std::make_unique<ItemDetailsReportCubit>(
                                               p->get<ReportRepository>(), p->get<accounts::BusinessRepository>(),
                                               businessId()),
                                           pageServices());
    });
}

}  // namespace reports
