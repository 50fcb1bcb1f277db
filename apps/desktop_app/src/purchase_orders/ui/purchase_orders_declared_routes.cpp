/*
 * Declares the area's four routes, all as frame windows, from the same handles that registration
 * attaches pages to, so the declared and attached names cannot drift apart. Only the editor's
 * declaration passes a text as well.
 */
#include "purchase_orders/ui/purchase_orders_declared_routes.h"

#include "purchase_orders/ui/purchase_order_route_args.h"
#include "purchase_orders/ui/purchase_orders_route_texts.h"

namespace purchase_orders {

core::AreaRoutes purchaseOrderRoutes() {
    namespace texts = purchase_orders_route_texts;
    return {QStringLiteral("purchase_orders"),
            {core::declareRoute(routes::purchaseOrderEntry, core::WindowKind::frame, texts::purchaseOrderEntry),
             core::declareRoute(routes::totalPurchaseOrderList, core::WindowKind::frame),
             core::declareRoute(routes::invoiceScan, core::WindowKind::frame),
             core::declareRoute(routes::invoiceScanReview, core::WindowKind::frame)}};
}

}  // namespace purchase_orders
