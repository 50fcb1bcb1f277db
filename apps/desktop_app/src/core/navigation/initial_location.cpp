/*
 * Picks the first route from the application state; a mix that fits neither case, such as a
 * signed-in user with usePin off, gets "/sign_in".
 */
#include "core/navigation/initial_location.h"

namespace core {

QString initialLocation(const InitialLocationInputs& in) {
    const bool hasBusiness = !in.currentBusinessId.isEmpty();
    if (in.firstLaunch && !in.userSignedIn && !hasBusiness) return QStringLiteral("/onboarding");
    if (!in.firstLaunch && in.userSignedIn && hasBusiness && in.usePin)
        return in.unlocked ? QStringLiteral("/dashboard") : QStringLiteral("/pin_entry");
    return QStringLiteral("/sign_in");
}

}  // namespace core
