#pragma once
// What the account screens ask of the application state object.
#include <QString>

namespace accounts {

class AccountSession {
public:
    virtual ~AccountSession() = default;
    // Marks the application unlocked (and authenticated when a user is present).
    virtual void unlockApp() = 0;
    // Stores "firstLaunch" = false and clears the state's first-launch flag.
    virtual void completeOnboarding() = 0;
    // The current business id of the application state; empty when there is none.
    virtual QString currentBusinessId() const = 0;
    // The signed-in user's id; empty when nobody is signed in.
    virtual QString currentUserId() const = 0;
};

}  // namespace accounts
