#pragma once
// The catalogue screens: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace catalogue {

core::AreaRoutes catalogueRoutes();

}  // namespace catalogue
