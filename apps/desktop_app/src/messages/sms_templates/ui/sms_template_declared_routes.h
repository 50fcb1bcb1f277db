#pragma once
// The SMS templates: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace messages {

core::AreaRoutes smsTemplateRoutes();

}  // namespace messages
