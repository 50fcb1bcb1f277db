#pragma once
// The reports list and the reports: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace reports {

core::AreaRoutes reportRoutes();

}  // namespace reports
