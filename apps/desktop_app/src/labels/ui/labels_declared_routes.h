#pragma once
// The barcode label pages: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace labels {

core::AreaRoutes labelRoutes();

}  // namespace labels
