#pragma once
#include "core/navigation/route_entry.h"

namespace core {

// The application's routes; areas add theirs as they arrive.
RouteTable routeTable();

// The entry of that name (a leading "/" is tolerated), or nullptr.
const RouteEntry* findRoute(const RouteTable& table, QStringView nameOrPath);

}  // namespace core
