#pragma once
// The sales counter and the sale lists: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace sales {

core::AreaRoutes saleRoutes();

}  // namespace sales
