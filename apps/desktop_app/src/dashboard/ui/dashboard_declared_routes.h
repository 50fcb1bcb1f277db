#pragma once
// The dashboard: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace dashboard {

core::AreaRoutes dashboardRoutes();

}  // namespace dashboard
