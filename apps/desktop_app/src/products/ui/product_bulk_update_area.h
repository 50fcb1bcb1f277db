#pragma once
// The bulk product update grid's entry point: its repositories and the "product_bulk_updates"
// route (extra "permission").
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/route_parse.h"
#include "core/startup/app_services.h"
#include "products/ui/product_entry_area.h"

namespace products {

// The quick-add dialogs of the grid's lookup cells are the product entry's.
void registerProductBulkUpdateArea(core::AreaRegistry& registry, const core::AppServices& services);

namespace routes {
inline const auto productBulkUpdates =
    core::routeHandle<core::PermissionArgs>("product_bulk_updates", core::parsePermissionRequired);
}  // namespace routes

}  // namespace products
