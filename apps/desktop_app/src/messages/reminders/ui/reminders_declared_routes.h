#pragma once
// The reminders: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace messages {

core::AreaRoutes reminderRoutes();

}  // namespace messages
