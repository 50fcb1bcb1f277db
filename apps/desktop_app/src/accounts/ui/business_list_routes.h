#pragma once
// Route entries of the business and user management screens and of the close-financial-year
// page, and the permission source the navigator's guard reads.
#include "accounts/data/account_sync.h"
#include "accounts/data/business_repository.h"
#include "accounts/data/business_user_repository.h"
#include "accounts/data/permission_repository.h"
#include "accounts/data/user_repository.h"
#include "accounts/state/account_session.h"
#include "core/navigation/permission_guard.h"
#include "accounts/ui/account_route_args.h"
#include "core/network/connectivity_service.h"

#include "core/navigation/route_roles.h"

#include <functional>

namespace accounts {

struct ManagementServices {
    std::function<BusinessRepository&()> businesses;
    std::function<BusinessTypeRepository&()> businessTypes;
    std::function<BusinessUserRepository&()> businessUsers;
    std::function<UserRepository&()> users;
    std::function<AccountSync&()> sync;
    std::function<AccountSession&()> session;
    std::function<core::ConnectivityService&()> connectivity;
    std::function<double()> downloadProgress;  // may be empty
    std::function<int()> openCarts;            // the sale carts holding lines; may be empty
    const core::RouteRoles* roles = nullptr;   // the home screen's part; null: no home to go to
};

// Attaches "business_management", "business_details", "user_management", "user_entry" and
// "close_financial_year" to the routes core declares.
void attachManagementRoutes(core::AreaRegistry& registry, ManagementServices services);

// The navigator's permission source over the local menu tables, for the signed-in user in the
// current business as `viewer` tells them at each navigation.
core::RoutePermissionSource routePermissionSource(std::function<PermissionRepository&()> repository,
                                                  std::function<PermissionViewer()> viewer);

}  // namespace accounts
