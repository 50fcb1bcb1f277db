#pragma once
// The settings screens: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace settings {

core::AreaRoutes settingsRoutes();

}  // namespace settings
