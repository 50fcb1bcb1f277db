/*
 * Builds the purchases area's route table, eight routes covering purchases and purchase returns,
 * each opening in a frame window and paired with its own text entry.
 */
#include "purchases/ui/purchases_declared_routes.h"

#include "purchases/ui/purchases_area.h"
#include "purchases/ui/purchases_route_texts.h"

namespace purchases {

core::AreaRoutes purchaseRoutes() {
    namespace texts = purchases_route_texts;
    // The area's name comes first, then its routes. A route's constant and its text carry the same
    // identifier in two namespaces, so a new line here needs an entry in both.
    return {QStringLiteral("purchases"),
            {core::declareRoute(routes::purchaseList, core::WindowKind::frame, texts::purchaseList),
             core::declareRoute(routes::purchaseEntry, core::WindowKind::frame, texts::purchaseEntry),
             core::declareRoute(routes::purchaseDetails, core::WindowKind::frame, texts::purchaseDetails),
             core::declareRoute(routes::totalPurchaseList, core::WindowKind::frame, texts::totalPurchaseList),
             core::declareRoute(routes::purchaseReturnList, core::WindowKind::frame, texts::purchaseReturnList),
             core::declareRoute(routes::purchaseReturnEntry, core::WindowKind::frame, texts::purchaseReturnEntry),
             core::declareRoute(routes::purchaseReturnDetails, core::WindowKind::frame, texts::purchaseReturnDetails),
             core::declareRoute(routes::totalPurchaseReturn, core::WindowKind::frame, texts::totalPurchaseReturn)}};
}

}  // namespace purchases
