/*
 * Declares the area's single route as a frame window by joining its typed handle to its texts,
 * ready for the registration to pass on.
 */
#include "products/ui/product_bulk_update_declared_routes.h"

#include "products/ui/product_bulk_update_area.h"
#include "products/ui/product_bulk_update_route_texts.h"

namespace products {

core::AreaRoutes productBulkUpdateRoutes() {
    namespace texts = product_bulk_update_route_texts;
    return {QStringLiteral("product_bulk_updates"),
            {core::declareRoute(routes::productBulkUpdates, core::WindowKind::frame, texts::productBulkUpdates)}};
}

}  // namespace products
