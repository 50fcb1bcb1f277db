#pragma once
// The account, business and user screens: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace accounts {

core::AreaRoutes accountRoutes();

}  // namespace accounts
