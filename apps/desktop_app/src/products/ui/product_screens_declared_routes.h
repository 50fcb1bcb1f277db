#pragma once
// The product list, details and serial history: the routes the area declares (name, window, app bar title, extras
// rules).
#include "core/navigation/area_registry.h"

namespace products {

core::AreaRoutes productScreensRoutes();

}  // namespace products
