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

void attachSalePurchaseReports(core::AreaRegistry& registry, const core::AppServices& services,
                               const ReportAreaHooks& hooks) {
    core::Providers& r = services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
    core::provideIfMissing<catalogue::ProductBrandRepository>(r, db);
    core::provideIfMissing<products::ProductRepository>(r, db);

    core::Providers* p = &r;
    const core::RouteSessionSource session = registry.session();
    const auto who = [session] { return session ? session() : core::RouteSession{}; };
    const auto page = [p, hooks] { return reportPageServices(*p, hooks); };
    const auto brandWise = [p, who, page](BrandWiseReportKind kind) {
        return [p, who, page, kind](core::RouteContext&, const core::NoArgs&) -> QWidget* {
            const core::RouteSession s = who();
            return new BrandWiseReportScreen(
                std::make_unique<BrandWiseReportCubit>(kind, p->get<ReportRepository>(),
                                                       p->get<catalogue::ProductBrandRepository>(),
                                                       p->get<accounts::BusinessRepository>(), s.businessId),
                page());
        };
    };
    registry.attach(routes::brandWiseSalesReport, brandWise(BrandWiseReportKind::sales));
    registry.attach(routes::brandWisePurchaseReport, brandWise(BrandWiseReportKind::purchase));
    registry.attach(routes::itemWiseSalesPurchaseReport,
                    [p, who, hooks](core::RouteContext& context, const ReportFlagArgs& args) -> QWidget* {
                        const core::RouteSession s = who();
                        return new ItemWiseSaleAndPurchaseScreen(
                            std::make_unique<ItemWiseSaleAndPurchaseCubit>(
                                args.flag, p->get<ReportRepository>(), p->get<products::ProductRepository>(),
                                p->get<accounts::BusinessRepository>(), s.businessId),
                            reportPageServices(*p, hooks, context, s));
                    });
    registry.attach(routes::saleAndPurchaseReport,
                    [p, who, hooks](core::RouteContext& context, const ReportFlagArgs& args) -> QWidget* {
                        const core::RouteSession s = who();
                        return new SaleAndPurchaseScreen(
                            std::make_unique<SaleAndPurchaseCubit>(args.flag, p->get<ReportRepository>(),
                                                                   p->get<accounts::BusinessRepository>(),
                                                                   s.businessId),
                            reportPageServices(*p, hooks, context, s));
                    });
    attachReportRoutes(registry, r, hooks,
                       BusinessReportRoute<DiscountReportScreen, DiscountReportCubit>{routes::discountReport},
                       BusinessReportRoute<SaleDetailsReportScreen, SaleDetailsReportCubit>{routes::saleDetailsReport});
}

}  // namespace reports
