#pragma once
// The cash book screens: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace cash {

core::AreaRoutes cashRoutes();

}  // namespace cash
