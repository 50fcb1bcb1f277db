#pragma once
// The sale returns and installments: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace returns {

core::AreaRoutes returnRoutes();

}  // namespace returns
