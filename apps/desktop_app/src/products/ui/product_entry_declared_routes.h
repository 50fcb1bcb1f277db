#pragma once
// The product entry: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace products {

core::AreaRoutes productEntryRoutes();

}  // namespace products
