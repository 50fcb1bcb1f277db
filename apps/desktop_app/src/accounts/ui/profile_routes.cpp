/*
 * Binds the profile, PIN change and referral routes to factories, each of which builds a new page
 * around its own new state object, using services looked up when the factory runs.
 */
#include "accounts/ui/profile_routes.h"

#include "accounts/ui/deferred_navigation.h"
#include "accounts/ui/profile_pages.h"
#include "core/navigation/navigator.h"

namespace accounts {
namespace {

// Sets only pop, so a page that needs another navigation action must have it filled in here first.
AccountNavigation navigationOf(core::Navigator& navigator) {
    AccountNavigation out;
    out.pop = deferredPop(navigator);
    return out;
}

}  // namespace

void attachAccountProfileRoutes(core::AreaRegistry& registry, AccountProfileServices s) {
    // Captures the services by value because the factory can run after this function's parameter
    // is gone. The page is returned without a parent, so the receiver must take ownership.
    registry.attach<core::NoArgs>(routes::userProfile, [s](core::RouteContext&, const core::NoArgs&) -> QWidget* {
        return new UserProfilePage(std::make_unique<UserProfileCubit>(s.users(), s.files()), s.picturePath);
    });
    registry.attach<core::NoArgs>(routes::changePinCode, [s](core::RouteContext& c, const core::NoArgs&) -> QWidget* {
        return new PinChangePage(std::make_unique<PinChangeCubit>(s.users()), navigationOf(c.navigator));
    });
    // The business id is read when the page is built, not at registration, so it follows the
    // session's current business.
    registry.attach<core::NoArgs>(routes::businessProfile, [s](core::RouteContext&, const core::NoArgs&) -> QWidget* {
        return new BusinessProfilePage(
            std::make_unique<BusinessProfileCubit>(s.businesses(), s.session().currentBusinessId(), s.files()),
            s.picturePath);
    });
    registry.attach<core::NoArgs>(routes::referralInfo, [s](core::RouteContext&, const core::NoArgs&) -> QWidget* {
        return new ReferralPage(std::make_unique<ReferralCubit>(s.connectivity(), s.referrals(), s.users(),
                                                                s.session().currentBusinessId()));
    });
}

}  // namespace accounts
