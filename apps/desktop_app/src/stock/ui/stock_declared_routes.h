#pragma once
// The stock, damage, reuse and warranty screens: the routes the area declares (name, window, app bar title, extras
// rules).
#include "core/navigation/area_registry.h"

namespace stock {

core::AreaRoutes stockRoutes();

}  // namespace stock
