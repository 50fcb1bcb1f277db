#pragma once
// What the account screens ask of the application state object.
#include "core/foundation/subscription.h"

#include <QString>

#include <functional>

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
    // The sync engine's download progress (0 to 1) as the application state follows it, and a
    // watch of it that delivers the value now and after each change.
    virtual double downloadProgress() const { return 0; }
    virtual core::Subscription watchDownloadProgress(std::function<void(double)> onProgress) {
        onProgress(downloadProgress());
        return {};
    }
};

}  // namespace accounts
