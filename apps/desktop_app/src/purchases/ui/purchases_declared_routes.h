#pragma once
// The purchases and purchase returns: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace purchases {

core::AreaRoutes purchaseRoutes();

}  // namespace purchases
