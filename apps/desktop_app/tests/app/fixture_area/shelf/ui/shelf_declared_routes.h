#pragma once
// The shelves: the routes the area declares (name, window, app bar title, extras rules), and the
// handles by which it attaches its pages to them.
#include "core/navigation/area_registry.h"

namespace shelf {

struct ShelfArgs {
    int row = 0;
};
// "map required; row: a whole number, required".
core::Parsed<ShelfArgs> parseShelf(const core::RouteExtras& extras);

namespace routes {
inline const auto shelfList = core::routeHandle<core::PermissionArgs>("shelf_list", core::parsePermissionRequired);
inline const auto shelfRow = core::routeHandle<ShelfArgs>("shelf_row", parseShelf);
}  // namespace routes

core::AreaRoutes shelfRoutes();

}  // namespace shelf
