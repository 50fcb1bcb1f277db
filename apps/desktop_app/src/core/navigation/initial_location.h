#pragma once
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

// "/onboarding", "/dashboard", "/pin_entry" or "/sign_in"; the first matching case wins.
QString initialLocation(const InitialLocationInputs& in);

}  // namespace core
