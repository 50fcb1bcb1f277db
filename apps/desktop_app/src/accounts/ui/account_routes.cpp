#include "accounts/ui/account_routes.h"

#include "accounts/ui/account_pages.h"
#include "core/navigation/error_page.h"
#include "core/navigation/navigator.h"
#include "core/navigation/routes/account_routes.h"
#include "core/tokens/session_token_repository.h"

#include <QPointer>
#include <QTimer>

namespace accounts {
namespace {

// Navigation runs after the page's own handler has returned, since it may destroy the page.
AccountNavigation navigationOf(core::Navigator& navigator) {
    QPointer<core::Navigator> nav(&navigator);
    AccountNavigation out;
    out.go = [nav](const QString& name, const core::RouteExtras& extras) {
        QTimer::singleShot(0, nav, [nav, name, extras] { if (nav) nav->go(name, extras); });
    };
    out.replace = [nav](const QString& name, const core::RouteExtras& extras) {
        QTimer::singleShot(0, nav, [nav, name, extras] { if (nav) nav->replace(name, extras); });
    };
    out.pop = [nav](const std::any& result) {
        QTimer::singleShot(0, nav, [nav, result] { if (nav) nav->pop(result); });
    };
    return out;
}

PinServices pinServicesOf(const AccountServices& s) { return PinServices{s.auth(), s.users(), s.sync(), s.session()}; }

QWidget* errorPage(const core::ErrorSpec& error) { return new core::ErrorPage(error.type, error.scope, error.data); }

const core::WindowKind kFull = core::WindowKind::fullWindow;

}  // namespace

bool storedSessionExpired(const core::StorageClient& storage) {
    try {
        return core::isJwtExpired(core::requireDecodedToken(core::readTokenRecordOrEmpty(storage)));
    } catch (...) {
        return true;
    }
}

core::RouteEntry onboardingRoute(AccountServices s) {
    return {QStringLiteral("onboarding"), kFull, [s](core::RouteContext& c, const core::RouteExtras&) -> QWidget* {
                return new OnboardingPage(s.session(), navigationOf(c.navigator));
            }};
}

core::RouteEntry signInRoute(AccountServices s) {
    return {QStringLiteral("sign_in"), kFull, [s](core::RouteContext& c, const core::RouteExtras&) -> QWidget* {
                return new SignInPage(new SignInCubit(s.users()), navigationOf(c.navigator));
            }};
}

core::RouteEntry signUpRoute(AccountServices s) {
    return {QStringLiteral("sign_up"), kFull, [s](core::RouteContext& c, const core::RouteExtras& extras) -> QWidget* {
                const auto parsed = core::parseSignUp(extras);
                if (const auto* error = core::parseError(parsed)) return errorPage(*error);
                const auto& args = std::get<core::SignUpArgs>(parsed);
                return new SignUpPage(new SignUpCubit(s.users(), s.auth(), args.userPhone.value_or(QString())),
                                      navigationOf(c.navigator));
            }};
}

core::RouteEntry otpVerificationRoute(AccountServices s) {
    return {QStringLiteral("otp_verification"), kFull,
            [s](core::RouteContext& c, const core::RouteExtras& extras) -> QWidget* {
                const auto parsed = core::parseOtpVerification(extras);
                if (const auto* error = core::parseError(parsed)) return errorPage(*error);
                const auto& args = std::get<core::OtpVerificationArgs>(parsed);
                const OtpType type = args.from == from_values::kSignUp ? OtpType::signUp : OtpType::signIn;
                return new OtpVerificationPage(new OtpVerificationCubit(s.auth(), type, args.userPhone),
                                               OtpRoute{args.from, args.userPhone, args.userName, args.referralCode},
                                               navigationOf(c.navigator));
            }};
}

core::RouteEntry pinEntryRoute(AccountServices s, core::RouteSessionSource session) {
    return {QStringLiteral("pin_entry"), kFull,
            [s, session](core::RouteContext& c, const core::RouteExtras& extras) -> QWidget* {
                const auto parsed = core::parsePinEntry(extras, session ? session() : core::RouteSession{});
                if (const auto* error = core::parseError(parsed)) return errorPage(*error);
                const auto& args = std::get<core::PinEntryArgs>(parsed);
                return new PinEntryPage(new PinEntryCubit(pinServicesOf(s), args.userPhone, args.salt),
                                        PinRoute{args.from, args.userPhone, args.salt}, s.session(),
                                        navigationOf(c.navigator));
            }};
}

core::RouteEntry pinSetRoute(AccountServices s) {
    return {QStringLiteral("pin_set"), kFull, [s](core::RouteContext& c, const core::RouteExtras& extras) -> QWidget* {
                const auto parsed = core::parsePinSet(extras);
                if (const auto* error = core::parseError(parsed)) return errorPage(*error);
                const auto& args = std::get<core::PinSetArgs>(parsed);
                return new PinSetPage(
                    new PinSetCubit(pinServicesOf(s), args.salt, args.userName, args.userPhone, args.referralCode),
                    PinRoute{args.from, args.userPhone, args.salt}, s.session(), navigationOf(c.navigator));
            }};
}

core::RouteEntry selectBusinessRoute(AccountServices s) {
    return {QStringLiteral("select_business"), kFull,
            [s](core::RouteContext& c, const core::RouteExtras&) -> QWidget* {
                UserRepository* users = &s.users();
                auto watch = [users](std::function<void(const QString&)> onId) -> std::function<void()> {
                    auto sub = std::make_shared<database::engine::WatchSubscription>(
                        users->watchCurrentBusinessId(std::move(onId)));
                    return [sub] { sub->cancel(); };
                };
                core::StorageClient* storage = &s.storage();
                const AccountNavigation navigation = navigationOf(c.navigator);
                auto openCreate = [s, storage, navigation](QWidget* over, std::function<void()> onCreated) {
                    auto* sheet = new CreateBusinessSheet(
                        new BusinessEntryCubit(s.businesses(), s.businessTypes(), s.session().currentUserId()),
                        std::move(onCreated), over);
                    sheet->setSessionCheck([storage] { return storedSessionExpired(*storage); }, &s.auth(), [navigation] {
                        if (navigation.go) navigation.go(QStringLiteral("sign_in"), {});
                    });
                };
                auto* page = new SelectBusinessPage(
                    new BusinessSelectionCubit(s.auth(), s.businesses(), s.sync(), s.session().currentUserId()),
                    navigation, watch, [storage] { return storedSessionExpired(*storage); }, openCreate);
                if (s.downloadProgress) page->setDownloadProgressSource(s.downloadProgress);
                return page;
            }};
}

core::RouteTable accountRoutes(AccountServices services, core::RouteSessionSource session) {
    return {onboardingRoute(services),     signInRoute(services),
            signUpRoute(services),         otpVerificationRoute(services),
            pinEntryRoute(services, session), pinSetRoute(services),
            selectBusinessRoute(services)};
}

}  // namespace accounts
