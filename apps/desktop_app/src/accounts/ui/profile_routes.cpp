#include "accounts/ui/profile_routes.h"

#include "accounts/ui/profile_pages.h"
#include "core/navigation/navigator.h"

#include <QPointer>
#include <QTimer>

namespace accounts {
namespace {

const core::WindowKind kFrame = core::WindowKind::frame;

AccountNavigation navigationOf(core::Navigator& navigator) {
    QPointer<core::Navigator> nav(&navigator);
    AccountNavigation out;
    out.pop = [nav](const std::any& result) {
        QTimer::singleShot(0, nav, [nav, result] { if (nav) nav->pop(result); });
    };
    return out;
}

}  // namespace

core::RouteEntry userProfileRoute(AccountProfileServices s) {
    return {QStringLiteral("user_profile"), kFrame, [s](core::RouteContext&, const core::RouteExtras&) -> QWidget* {
                return new UserProfilePage(new UserProfileCubit(s.users(), s.files()), s.picturePath);
            }};
}

core::RouteEntry changePinCodeRoute(AccountProfileServices s) {
    return {QStringLiteral("change_pin_code"), kFrame, [s](core::RouteContext& c, const core::RouteExtras&) -> QWidget* {
                return new PinChangePage(new PinChangeCubit(s.users()), navigationOf(c.navigator));
            }};
}

core::RouteEntry businessProfileRoute(AccountProfileServices s) {
    return {QStringLiteral("business_profile"), kFrame, [s](core::RouteContext&, const core::RouteExtras&) -> QWidget* {
                return new BusinessProfilePage(
                    new BusinessProfileCubit(s.businesses(), s.session().currentBusinessId(), s.files()), s.picturePath);
            }};
}

core::RouteEntry referralInfoRoute(AccountProfileServices s) {
    return {QStringLiteral("referral_info"), kFrame, [s](core::RouteContext&, const core::RouteExtras&) -> QWidget* {
                return new ReferralPage(
                    new ReferralCubit(s.connectivity(), s.referrals(), s.users(), s.session().currentBusinessId()));
            }};
}

core::RouteTable accountProfileRoutes(AccountProfileServices s) {
    return {userProfileRoute(s), changePinCodeRoute(s), businessProfileRoute(s), referralInfoRoute(s)};
}

}  // namespace accounts
