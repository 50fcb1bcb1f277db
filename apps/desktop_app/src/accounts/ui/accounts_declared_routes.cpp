/*
 * Lists the routes of the area in one value, which the registration hands to the registry before
 * pages are attached. Each entry joins a typed handle, which carries the route name and the parser
 * for its extras, with the kind of window the page opens in.
 */
#include "accounts/ui/accounts_declared_routes.h"

#include "accounts/ui/account_route_args.h"
#include "accounts/ui/accounts_route_texts.h"

namespace accounts {

core::AreaRoutes accountRoutes() {
    namespace texts = accounts_route_texts;
    // The seven screens of the account flow fill the whole window and pass no title. The nine
    // others sit in the frame and pass the title text for it. A route handle added for this area
    // needs an entry here as well as a page attached to it.
    return {QStringLiteral("accounts"),
            {core::declareRoute(routes::onboarding, core::WindowKind::fullWindow),
             core::declareRoute(routes::selectBusiness, core::WindowKind::fullWindow),
             core::declareRoute(routes::otpVerification, core::WindowKind::fullWindow),
             core::declareRoute(routes::pinSet, core::WindowKind::fullWindow),
             core::declareRoute(routes::pinEntry, core::WindowKind::fullWindow),
             core::declareRoute(routes::signIn, core::WindowKind::fullWindow),
             core::declareRoute(routes::signUp, core::WindowKind::fullWindow),
             core::declareRoute(routes::changePinCode, core::WindowKind::frame, texts::changePinCode),
             core::declareRoute(routes::userProfile, core::WindowKind::frame, texts::userProfile),
             core::declareRoute(routes::referralInfo, core::WindowKind::frame, texts::referralInfo),
             core::declareRoute(routes::businessManagement, core::WindowKind::frame, texts::businessManagement),
             core::declareRoute(routes::businessDetails, core::WindowKind::frame, texts::businessDetails),
             core::declareRoute(routes::businessProfile, core::WindowKind::frame, texts::businessProfile),
             core::declareRoute(routes::userManagement, core::WindowKind::frame, texts::userManagement),
             core::declareRoute(routes::userEntry, core::WindowKind::frame, texts::userEntry),
             core::declareRoute(routes::closeFinancialYear, core::WindowKind::frame, texts::closeFinancialYear)}};
}

}  // namespace accounts
