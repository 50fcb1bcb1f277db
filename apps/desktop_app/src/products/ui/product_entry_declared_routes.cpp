/*
 * Builds the route list of the product entry area: one frame window route with its title text,
 * under the area's name.
 */
#include "products/ui/product_entry_declared_routes.h"

#include "products/ui/product_entry_area.h"
#include "products/ui/product_entry_route_texts.h"

namespace products {

core::AreaRoutes productEntryRoutes() {
    namespace texts = product_entry_route_texts;
    return {QStringLiteral("product_entry"),
            {core::declareRoute(routes::productEntry, core::WindowKind::frame, texts::productEntry)}};
}

}  // namespace products
