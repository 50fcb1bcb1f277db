/*
 * Picks the role of the first screen from the application state and turns it into a path.
 */
#include "core/navigation/initial_location.h"

namespace core {

QString initialLocation(const InitialLocationInputs& in, const RouteRoles& roles) {
    const bool hasBusiness = !in.currentBusinessId.isEmpty();
    // Any state neither case matches, such as usePin off, stays at sign-in.
    RouteRole role = RouteRole::signIn;
    if (in.firstLaunch && !in.userSignedIn && !hasBusiness)
        role = RouteRole::onboarding;
    else if (!in.firstLaunch && in.userSignedIn && hasBusiness && in.usePin)
        role = in.unlocked ? RouteRole::home : RouteRole::pinEntry;
    return QStringLiteral("/") + roles.routeOf(role);
}

}  // namespace core
