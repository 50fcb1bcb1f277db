#pragma once
// Route entries of the user profile, PIN change, business profile and referral screens.
#include "accounts/data/business_repository.h"
#include "accounts/data/referral_repository.h"
#include "accounts/data/user_repository.h"
#include "accounts/state/account_session.h"
#include "accounts/state/profile_files.h"
#include "accounts/ui/account_route_args.h"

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

// Attaches "user_profile", "change_pin_code", "business_profile" and "referral_info".
void attachAccountProfileRoutes(core::AreaRegistry& registry, AccountProfileServices services);

}  // namespace accounts
