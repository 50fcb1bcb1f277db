#pragma once
// Route entries of the account screens, for the route table.
#include "accounts/data/account_sync.h"
#include "accounts/data/auth_service.h"
#include "accounts/data/business_repository.h"
#include "accounts/data/user_repository.h"
#include "accounts/state/account_session.h"
#include "accounts/ui/account_pages.h"
#include "core/navigation/route_entry.h"
#include "core/navigation/routes/route_parse.h"

#include <functional>

namespace accounts {

// The services the account routes read when they build their pages.
struct AccountServices {
    std::function<AuthService&()> auth;
    std::function<UserRepository&()> users;
    std::function<BusinessRepository&()> businesses;
    std::function<BusinessTypeRepository&()> businessTypes;
    std::function<AccountSync&()> sync;
    std::function<AccountSession&()> session;
    std::function<core::StorageClient&()> storage;
    // The sync engine's download progress for the business selection page (optional).
    DownloadProgressSource downloadProgress = {};
};

// True when the stored session token has run out or cannot be read.
bool storedSessionExpired(const core::StorageClient& storage);

core::RouteEntry onboardingRoute(AccountServices services);
core::RouteEntry signInRoute(AccountServices services);
core::RouteEntry signUpRoute(AccountServices services);
core::RouteEntry otpVerificationRoute(AccountServices services);
// Without extras the entry screen serves the start-up of the signed-in user from `session`.
core::RouteEntry pinEntryRoute(AccountServices services, core::RouteSessionSource session);
core::RouteEntry pinSetRoute(AccountServices services);
core::RouteEntry selectBusinessRoute(AccountServices services);

// All seven, for the route table.
core::RouteTable accountRoutes(AccountServices services, core::RouteSessionSource session);

}  // namespace accounts
