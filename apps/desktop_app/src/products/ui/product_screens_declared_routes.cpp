/*
 * Lists the area's three routes, each in a frame window with its own text entry, under the name
 * product_screens; registerProductScreensArea hands the list to beginArea before it attaches any
 * builder.
 */
#include "products/ui/product_screens_declared_routes.h"

#include "products/ui/product_screens_area.h"
#include "products/ui/product_screens_route_texts.h"

namespace products {

core::AreaRoutes productScreensRoutes() {
    namespace texts = product_screens_route_texts;
    return {QStringLiteral("product_screens"),
            {core::declareRoute(routes::productList, core::WindowKind::frame, texts::productList),
             core::declareRoute(routes::productDetails, core::WindowKind::frame, texts::productDetails),
             core::declareRoute(routes::serialNumber, core::WindowKind::frame, texts::serialNumber)}};
}

}  // namespace products
