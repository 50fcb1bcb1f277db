/*
 * Declares the area's routes, joining each handle, which carries the name and extras parser, with
 * its title. The sale entry and the quick sale ask for a page key unique to each navigation, while
 * the other routes keep the default key rule.
 */
#include "sales/ui/sales_declared_routes.h"

#include "sales/ui/sale_route_args.h"
#include "sales/ui/sales_route_texts.h"

namespace sales {

core::AreaRoutes saleRoutes() {
    namespace texts = sales_route_texts;
    return {QStringLiteral("sales"),
            {core::declareRoute(routes::saleList, core::WindowKind::frame, texts::saleList),
             core::declareRoute(routes::saleEntry, core::WindowKind::frame, texts::saleEntry,
                                core::PageKeyRule::uniquePerNavigation),
             core::declareRoute(routes::quickSale, core::WindowKind::frame, texts::quickSale,
                                core::PageKeyRule::uniquePerNavigation),
             core::declareRoute(routes::saleDetails, core::WindowKind::frame, texts::saleDetails),
             core::declareRoute(routes::totalSaleList, core::WindowKind::frame, texts::totalSaleList)}};
}

}  // namespace sales
