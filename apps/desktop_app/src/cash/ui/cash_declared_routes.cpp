/*
 * Builds the list of twelve routes that registerCashArea hands to the registry before it attaches
 * a page to each of them.
 */
#include "cash/ui/cash_declared_routes.h"

#include "cash/ui/cash_route_args.h"
#include "cash/ui/cash_route_texts.h"

namespace cash {

// The list and the attach calls in registerCashArea go by the same route constants, so a route
// added or removed here needs the same change there.
core::AreaRoutes cashRoutes() {
    namespace texts = cash_route_texts;
    // The first value names the area. The owner cash list is the only route that sets a page key
    // rule; the others leave it at the default.
    return {QStringLiteral("cash"),
            {core::declareRoute(routes::cashIn, core::WindowKind::frame, texts::cashIn),
             core::declareRoute(routes::cashOut, core::WindowKind::frame, texts::cashOut),
             core::declareRoute(routes::cashInHand, core::WindowKind::frame, texts::cashInHand),
             core::declareRoute(routes::cashCounterList, core::WindowKind::frame, texts::cashCounterList),
             core::declareRoute(routes::fundTransfer, core::WindowKind::frame, texts::fundTransfer),
             core::declareRoute(routes::fundTransferEntry, core::WindowKind::frame, texts::fundTransferEntry),
             core::declareRoute(routes::fundTransferDetails, core::WindowKind::frame, texts::fundTransferDetails),
             core::declareRoute(routes::ownerCashList, core::WindowKind::frame, texts::ownerCashInOutList,
                                core::PageKeyRule::fromRedirect),
             core::declareRoute(routes::ownerCashEntry, core::WindowKind::frame, texts::ownerCashInOutEntry),
             core::declareRoute(routes::ownerCashDetails, core::WindowKind::frame, texts::ownerCashInOutDetails),
             core::declareRoute(routes::totalOwnerCashList, core::WindowKind::frame, texts::totalOwnerCashInOutList),
             core::declareRoute(routes::cashFlow, core::WindowKind::frame, texts::cashFlow)}};
}

}  // namespace cash
