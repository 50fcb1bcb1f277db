#pragma once
// The signed-in role's permission for a route or a menu, read from the synced menu tables.
// Only the role the user holds in the current business counts ("user_business"), whatever
// other roles' rows the local tables hold.
#include "core/foundation/logger.h"
#include "core/navigation/menu_permission.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"

#include <optional>

namespace accounts {

struct PermissionViewer {
    QString userId;
    QString businessId;
};

class PermissionRepository {
public:
    explicit PermissionRepository(database::engine::DatabaseClient& database);

    // none when no menu has this route as its page; else the role's permission for that menu
    // (the empty permission when the role has no row for it). When several menus open the route,
    // the one of `menuId` counts if it is among them, else the most restrictive. A caller grants
    // nothing on a failure.
    database::RepositoryResult<std::optional<core::MenuPermission>> permissionForRoute(const PermissionViewer& viewer,
                                                                                       const QString& routeName,
                                                                                       const QString& menuId = {});
    // The role's permission for the menu of that id; the empty permission without a row.
    database::RepositoryResult<core::MenuPermission> permissionForMenu(const PermissionViewer& viewer,
                                                                       const QString& menuId);

private:
    core::MenuPermission readPermissionOfMenu(const PermissionViewer& viewer, const QString& menuId);
    database::engine::DatabaseClient& database_;
    const core::Logger& logger_;
};

}  // namespace accounts
