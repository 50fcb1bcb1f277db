#include "stock/ui/stock_declared_routes.h"

#include "stock/ui/stock_route_args.h"
#include "stock/ui/stock_route_texts.h"

namespace stock {

core::AreaRoutes stockRoutes() {
    namespace texts = stock_route_texts;
    return {
        QStringLiteral("stock"),
        {core::declareRoute(routes::stockList, core::WindowKind::frame, texts::stockList,
                            core::PageKeyRule::fromRedirect),
         core::declareRoute(routes::stockDetails, core::WindowKind::frame, texts::stockDetails),
         core::declareRoute(routes::expiringProductList, core::WindowKind::frame, texts::expiringProductList,
                            core::PageKeyRule::fromRedirect),
         core::declareRoute(routes::damagedProductList, core::WindowKind::frame, texts::damagedProductList),
         core::declareRoute(routes::damagedProductEntry, core::WindowKind::frame, texts::damagedProductEntry),
         core::declareRoute(routes::stockAdjustment, core::WindowKind::frame, texts::stockAdjustment),
         core::declareRoute(routes::stockAdjustmentHistory, core::WindowKind::frame),
         core::declareRoute(routes::bulkStockAdjustment, core::WindowKind::frame, texts::bulkStockAdjustment),
         core::declareRoute(routes::reuseProductHistory, core::WindowKind::frame, texts::reuseProductHistory),
         core::declareRoute(routes::reuseProductRecordEntry, core::WindowKind::frame, texts::reuseProductRecordEntry),
         core::declareRoute(routes::warrantyList, core::WindowKind::frame, texts::warrantyList),
         core::declareRoute(routes::warrantyEntry, core::WindowKind::frame, texts::warrantyEntry),
         core::declareRoute(routes::warrantyDetails, core::WindowKind::frame, texts::warrantyDetails)}};
}

}  // namespace stock
