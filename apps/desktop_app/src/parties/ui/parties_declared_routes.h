#pragma once
// The parties and their payments: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace parties {

core::AreaRoutes partyRoutes();

}  // namespace parties
