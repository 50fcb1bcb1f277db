#pragma once
// Two process-wide values that main() sets before anything else runs.
#include "core/foundation/app_config.h"
#include "core/navigation/route_entry.h"

namespace core {

void setServerMode(ServerMode mode);
// Fails with an error naming the setting when main() has not set it.
ServerMode requireServerMode();

void setRouteTableBuilder(RouteTableBuilder builder);
RouteTableBuilder requireRouteTableBuilder();

// For tests: forget both settings.
void clearStartupSettingsForTests();

}  // namespace core
