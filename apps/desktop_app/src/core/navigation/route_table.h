#pragma once
#include "core/navigation/route_entry.h"

namespace core {

// The application's routes; areas add theirs as they arrive.
RouteTable routeTable();

// The entry of that name, or nullptr.
const RouteEntry* findRoute(const RouteTable& table, const QString& name);

}  // namespace core
