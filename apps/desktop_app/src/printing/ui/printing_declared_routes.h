#pragma once
// The print page: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace printing {

core::AreaRoutes printingRoutes();

}  // namespace printing
