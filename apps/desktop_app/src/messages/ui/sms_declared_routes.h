#pragma once
// The SMS screens and the payment page: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace messages {

core::AreaRoutes smsRoutes();

}  // namespace messages
