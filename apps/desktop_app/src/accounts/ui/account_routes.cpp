/*
 * Binds the account-flow screens to their route handles, so that each factory turns parsed route
 * arguments into a page with its own cubit. A factory keeps a copy of the service accessors and
 * calls them when its page is built, not when the route is attached. Navigation callbacks are made
 * afresh from the navigator of the route context. The business selection page takes its data
 * watch, session check and create sheet as closures, so these are wired here and not in the page.
 */
#include "accounts/ui/account_routes.h"

#include "accounts/ui/account_pages.h"
#include "accounts/ui/deferred_navigation.h"
#include "core/navigation/error_page.h"
#include "core/navigation/navigator.h"
#include "core/tokens/session_token_repository.h"

namespace accounts {
namespace {

// The home route is looked up each time a page is built, so a home claimed after these routes were
// attached is still found. Without roles the name is empty.
AccountNavigation navigationOf(core::Navigator& navigator, const AccountServices& s) {
    return AccountNavigation{deferredGo(navigator), deferredReplace(navigator), deferredPop(navigator),
                             s.roles ? s.roles->routeOf(core::RouteRole::home) : QString()};
}

PinServices pinServicesOf(const AccountServices& s) { return PinServices{s.auth(), s.users(), s.sync(), s.session()}; }

}  // namespace

// The accessors are taken by value and copied into each factory, so the caller's struct may go
// away after this call. The objects the accessors lead to must live on.
void attachAccountRoutes(core::AreaRegistry& registry, AccountServices s) {
    registry.attach<core::NoArgs>(routes::onboarding, [s](core::RouteContext& c, const core::NoArgs&) -> QWidget* {
        return new OnboardingPage(s.session(), navigationOf(c.navigator, s));
    });
    registry.attach<core::NoArgs>(routes::signIn, [s](core::RouteContext& c, const core::NoArgs&) -> QWidget* {
        return new SignInPage(std::make_unique<SignInCubit>(s.users()), navigationOf(c.navigator, s));
    });
    registry.attach<SignUpArgs>(routes::signUp, [s](core::RouteContext& c, const SignUpArgs& args) -> QWidget* {
        return new SignUpPage(std::make_unique<SignUpCubit>(s.users(), s.auth(), args.userPhone.value_or(QString())),
                              navigationOf(c.navigator, s));
    });
    registry.attach<OtpVerificationArgs>(
        routes::otpVerification, [s](core::RouteContext& c, const OtpVerificationArgs& args) -> QWidget* {
            // Only the sign-up origin selects the sign-up type. Any other origin, an empty one
            // included, verifies as a sign-in.
            const OtpType type = args.from == from_values::kSignUp ? OtpType::signUp : OtpType::signIn;
            return new OtpVerificationPage(std::make_unique<OtpVerificationCubit>(s.auth(), type, args.userPhone),
                                           OtpRoute{args.from, args.userPhone, args.userName, args.referralCode},
                                           navigationOf(c.navigator, s));
        });
    // Without extras the entry screen serves the start-up of the signed-in user (the registry's session).
    registry.attach<PinEntryArgs>(routes::pinEntry, [s](core::RouteContext& c, const PinEntryArgs& args) -> QWidget* {
        return new PinEntryPage(std::make_unique<PinEntryCubit>(pinServicesOf(s), args.userPhone, args.salt),
                                PinRoute{args.from, args.userPhone, args.salt}, s.session(),
                                navigationOf(c.navigator, s));
    });
    registry.attach<PinSetArgs>(routes::pinSet, [s](core::RouteContext& c, const PinSetArgs& args) -> QWidget* {
        return new PinSetPage(std::make_unique<PinSetCubit>(pinServicesOf(s), args.salt, args.userName, args.userPhone,
                                                            args.referralCode),
                              PinRoute{args.from, args.userPhone, args.salt}, s.session(),
                              navigationOf(c.navigator, s));
    });
    registry.attach<core::NoArgs>(routes::selectBusiness, [s](core::RouteContext& c, const core::NoArgs&) -> QWidget* {
        UserRepository* users = &s.users();
        // Starts the watch and hands back the function that ends it. The subscription sits in a
        // shared_ptr because std::function needs a copyable target, and that closure keeps it
        // alive for as long as the page holds it.
        auto watch = [users](std::function<void(const QString&)> onId) -> std::function<void()> {
            auto sub =
                std::make_shared<database::engine::WatchSubscription>(users->watchCurrentBusinessId(std::move(onId)));
            return [sub] { sub->cancel(); };
        };
        core::StorageClient* storage = &s.storage();
        const AccountNavigation navigation = navigationOf(c.navigator, s);
        // Runs when the user asks for a new business, after this factory has returned, so it holds
        // copies and a storage pointer and no reference to a local. The user id is read at that
        // moment.
        auto openCreate = [s, storage, navigation](QWidget* over, std::function<void()> onCreated) {
            auto* sheet = showCreateBusinessSheet(s.businesses(), s.businessTypes(), s.session().currentUserId(),
                                                  std::move(onCreated), over);
            sheet->setSessionCheck([storage] { return core::checkStoredSession(*storage); }, &s.auth(),
                                   [navigation] {
                                       // Calling an empty std::function throws, so the jump to
                                       // sign-in is made only when a go callback is set.
                                       if (navigation.go) navigation.go(QStringLiteral("sign_in"), {});
                                   });
        };
        auto* page = new SelectBusinessPage(
            std::make_unique<BusinessSelectionCubit>(s.auth(), s.businesses(), s.sync(), s.session().currentUserId()),
            navigation, watch, [storage] { return core::checkStoredSession(*storage); }, openCreate);
        if (s.downloadProgress) page->setDownloadProgressSource(s.downloadProgress);
        return page;
    });
}

}  // namespace accounts
