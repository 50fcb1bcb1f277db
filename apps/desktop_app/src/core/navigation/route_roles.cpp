/*
 * Maps each role to the route that claimed it, in one set shared through the providers.
 */
#include "core/navigation/route_roles.h"

namespace core {

bool RouteRoles::claim(RouteRole role, const QString& route) {
    if (routes_.contains(int(role))) return false;
    routes_.insert(int(role), route);
    return true;
}

// An unclaimed role gives an empty string, which initialLocation turns into a bare "/".
QString RouteRoles::routeOf(RouteRole role) const { return routes_.value(int(role)); }

RouteRoles& routeRoles(Providers& providers) {
    if (!providers.has<RouteRoles>())
        providers.provide<RouteRoles>([](Providers&) { return std::make_unique<RouteRoles>(); });
    return providers.get<RouteRoles>();
}

}  // namespace core
