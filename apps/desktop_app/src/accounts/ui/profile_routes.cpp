#include "accounts/ui/profile_routes.h"

#include "accounts/ui/profile_pages.h"
#include "core/navigation/navigator.h"

#include <QPointer>
#include <QTimer>

namespace accounts {
namespace {

AccountNavigation navigationOf(core::Navigator& navigator) {
    QPointer<core::Navigator> nav(&navigator);
    AccountNavigation out;
    out.pop = [nav](const std::any& result) {
        QTimer::singleShot(0, nav, [nav, result] {
            if (nav) nav->pop(result);
        });
    };
    return out;
}

}  // namespace

void attachAccountProfileRoutes(core::AreaRegistry& registry, AccountProfileServices s) {
    registry.attach<core::NoArgs>(routes::userProfile, [s](core::RouteContext&, const core::NoArgs&) -> QWidget* {
        return new UserProfilePage(std::make_unique<UserProfileCubit>(s.users(), s.files()), s.picturePath);
    });
    registry.attach<core::NoArgs>(routes::changePinCode, [s](core::RouteContext& c, const core::NoArgs&) -> QWidget* {
        return new PinChangePage(std::make_unique<PinChangeCubit>(s.users()), navigationOf(c.navigator));
    });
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
