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
    ReportPageSources in;
    QWidget* operator()(core::RouteContext&, const core::NoArgs&) const {
        core::Providers* p = in.p;
        return new BrandWiseReportScreen(
            std::make_unique<BrandWiseReportCubit>(Kind, p->get<ReportRepository>(),
                                                   p->get<catalogue::ProductBrandRepository>(),
                                                   p->get<accounts::BusinessRepository>(), in.who().businessId),
            reportPageServices(*p, in.hooks));
    }
};
using BrandWiseSalesReportPage = BrandWiseReportPageOf<BrandWiseReportKind::sales>;
using BrandWisePurchaseReportPage = BrandWiseReportPageOf<BrandWiseReportKind::purchase>;

// The item-wise page: the sales or the purchases (the route's flag) of a picked product.
struct ItemWiseSaleAndPurchasePage {
    ReportPageSources in;
    QWidget* operator()(core::RouteContext& context, const ReportFlagArgs& args) const {
        core::Providers* p = in.p;
        const core::RouteSession s = in.who();
        return new ItemWiseSaleAndPurchaseScreen(
            std::make_unique<ItemWiseSaleAndPurchaseCubit>(args.flag, p->get<ReportRepository>(),
                                                           p->get<products::ProductRepository>(),
                                                           p->get<accounts::BusinessRepository>(), s.businessId),
            reportPageServices(*p, in.hooks, context, s));
    }
};

// The transactions page: the sales or the purchases (the route's flag) of a period.
struct SaleAndPurchasePage {
    ReportPageSources in;
    QWidget* operator()(core::RouteContext& context, const ReportFlagArgs& args) const {
        core::Providers* p = in.p;
        const core::RouteSession s = in.who();
        return new SaleAndPurchaseScreen(
            std::make_unique<SaleAndPurchaseCubit>(args.flag, p->get<ReportRepository>(),
                                                   p->get<accounts::BusinessRepository>(), s.businessId),
            reportPageServices(*p, in.hooks, context, s));
    }
};
}  // namespace

void attachSalePurchaseReports(core::AreaRegistry& registry, const core::AppServices& services,
                               const ReportAreaHooks& hooks) {
    core::Providers& r = services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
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
