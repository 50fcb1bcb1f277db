#pragma once
// Route entries of the account screens, for the route table.
#include "accounts/data/account_sync.h"
#include "accounts/data/auth_service.h"
#include "accounts/data/business_repository.h"
#include "accounts/data/user_repository.h"
#include "accounts/state/account_session.h"
#include "accounts/ui/account_pages.h"
#include "accounts/ui/account_route_args.h"

#include "core/navigation/route_roles.h"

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
    // The parts other areas play (the home screen); null: no home to go to.
    const core::RouteRoles* roles = nullptr;
};

// Attaches the seven account-flow screens ("onboarding", "sign_in", "sign_up", "otp_verification",
// "pin_entry", "pin_set", "select_business") to the routes core declares.
void attachAccountRoutes(core::AreaRegistry& registry, AccountServices services);

}  // namespace accounts
