/*
 * Connects six report routes to the factories that build their pages. attachSalePurchaseReports
 * first makes sure that the product and brand repositories are among the providers, then attaches
 * one factory to each route. The brand-wise factory is written out here; the others come from
 * shared templates. A factory makes the screen and its state object when the route is opened, so
 * attaching a route builds no page.
 */
#include "reports/ui/sale_purchase_reports_area.h"

#include "reports/ui/brand_wise_report_screen.h"
#include "reports/ui/discount_report_screen.h"
#include "reports/ui/item_wise_report_screen.h"
#include "reports/ui/sale_and_purchase_report_screen.h"
#include "reports/ui/sale_details_report_screen.h"

#include "accounts/data/business_repository.h"
#include "core/attachments/file_repository.h"
#include "database/engine/database_client.h"

namespace reports {

namespace {
using DiscountReportPage = BusinessReportRoute<DiscountReportScreen, DiscountReportCubit>;
using SaleDetailsReportPage = BusinessReportRoute<SaleDetailsReportScreen, SaleDetailsReportCubit>;

// The brand-wise pages: the state object of `Kind` over the brands, shown by the brand-wise screen.
template <BrandWiseReportKind Kind>
struct BrandWiseReportPageOf {
    // Kept by value, yet it points to the shared providers, which therefore have to outlive the
    // attached route.
    ReportPageSources in;
    // who() is called at each opening, not once when the route is attached, and each opening gets
    // a state object of its own.
    QWidget* operator()(core::RouteContext&, const core::NoArgs&) const {
        return new BrandWiseReportScreen(
            std::make_unique<BrandWiseReportCubit>(Kind, in.reportSources(in.who()),
                                                   in.p->get<catalogue::ProductBrandRepository>()),
            reportPageServices(*in.p, in.hooks));
    }
};
using BrandWiseSalesReportPage = BrandWiseReportPageOf<BrandWiseReportKind::sales>;
using BrandWisePurchaseReportPage = BrandWiseReportPageOf<BrandWiseReportKind::purchase>;

// The item-wise page and the transactions page: the sales or the purchases (the route's flag).
using ItemWiseSaleAndPurchasePage =
    ReportFlagPage<ItemWiseSaleAndPurchaseScreen, ItemWiseSaleAndPurchaseCubit, products::ProductRepository>;
using SaleAndPurchasePage = ReportFlagPage<SaleAndPurchaseScreen, SaleAndPurchaseCubit>;
}  // namespace

void attachSalePurchaseReports(core::AreaRegistry& registry, const core::AppServices& services,
                               const ReportAreaHooks& hooks) {
    core::Providers& r = services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
    // Both have to be provided before a page opens: the brand-wise factory fetches the brand
    // repository with get.
    core::provideIfMissing<catalogue::ProductBrandRepository>(r, db);
    core::provideIfMissing<products::ProductRepository>(r, db);

    const ReportPageSources in{&r, registry.session(), hooks};
    registry.attach(routes::brandWiseSalesReport, BrandWiseSalesReportPage{in});
    registry.attach(routes::brandWisePurchaseReport, BrandWisePurchaseReportPage{in});
    registry.attach(routes::itemWiseSalesPurchaseReport, ItemWiseSaleAndPurchasePage{in});
    registry.attach(routes::saleAndPurchaseReport, SaleAndPurchasePage{in});
    attachReportRoutes(registry, r, hooks, DiscountReportPage{routes::discountReport},
                       SaleDetailsReportPage{routes::saleDetailsReport});
}

}  // namespace reports
