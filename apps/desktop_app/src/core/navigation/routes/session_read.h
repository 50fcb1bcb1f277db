#pragma once
// How a route's page builder reads the session it was given.
#include "core/navigation/routes/route_parse.h"

namespace core {

// The session values as they are now; none when there is no source.
inline RouteSession readSession(const RouteSessionSource& session) {
    return session ? session() : RouteSession{};
}

}  // namespace core
