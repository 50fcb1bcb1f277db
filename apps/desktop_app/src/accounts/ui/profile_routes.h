#pragma once
// Route entries of the user profile, PIN change, business profile and referral screens.
#include "accounts/data/business_repository.h"
#include "accounts/data/referral_repository.h"
#include "accounts/data/user_repository.h"
#include "accounts/state/account_session.h"
#include "accounts/state/profile_files.h"
#include "core/navigation/route_entry.h"

#include <functional>

namespace accounts {

struct AccountProfileServices {
    std::function<UserRepository&()> users;
    std::function<BusinessRepository&()> businesses;
    std::function<ReferralRepository&()> referrals;
    std::function<core::ConnectivityService&()> connectivity;
    std::function<AccountSession&()> session;
    // Picking an image and storing it as an attachment.
    std::function<ProfileFiles()> files;
    // The local file of an attachment name ("" without one).
    std::function<QString(const QString& name)> picturePath;
};

core::RouteEntry userProfileRoute(AccountProfileServices services);
core::RouteEntry changePinCodeRoute(AccountProfileServices services);
core::RouteEntry businessProfileRoute(AccountProfileServices services);
core::RouteEntry referralInfoRoute(AccountProfileServices services);

// All four, for the route table.
core::RouteTable accountProfileRoutes(AccountProfileServices services);

}  // namespace accounts
