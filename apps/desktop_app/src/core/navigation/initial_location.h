#pragma once
#include "core/navigation/route_roles.h"

#include <QString>

namespace core {

// The application-state values that decide the first screen.
struct InitialLocationInputs {
    bool firstLaunch = true;
    bool userSignedIn = false;
    QString currentBusinessId;
    bool unlocked = false;
    bool usePin = true;
};

// The path of the onboarding, home, PIN entry or sign-in route (as the areas claim them); the
// first matching case wins.
QString initialLocation(const InitialLocationInputs& in, const RouteRoles& roles);

}  // namespace core
