#pragma once
#include "core/navigation/route_entry.h"

namespace core {

// The routes navigation serves itself (the error page); the areas declare all others
// (AreaRegistry::beginArea).
RouteTable coreRoutes();

// The entry of that name (a leading "/" is tolerated), or nullptr.
const RouteEntry* findRoute(const RouteTable& table, QStringView nameOrPath);

}  // namespace core
