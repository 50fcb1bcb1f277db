/*
 * Reads a role's menu permission from the local database with one shared query, whose %1 slot
 * takes either a single placeholder or a subselect of the menus on a route. The route lookup first
 * settles whether the route exists, then tries the given menu, and falls back to all menus of the
 * route. A missing permission row becomes the empty permission, so callers can tell it from an
 * unknown route.
 */
#include "accounts/data/permission_repository.h"

#include "uikit/texts/repository_texts.h"

namespace accounts {
namespace {

// Several rows for one menu would break the one-row-per-menu rule; the most restrictive counts.
const QString kPermissionOfMenus = QStringLiteral(
    "SELECT p.id, p.name, p.is_read, p.is_write, p.is_delete, p.is_print, p.role_id, p.menu_id "
    "FROM menu_permissions p "
    "JOIN user_business ub ON ub.role_id = p.role_id AND ub.user_id = ? AND ub.business_id = ? "
    "WHERE p.menu_id IN (%1) "
    "ORDER BY p.is_read ASC, p.is_write ASC, p.is_delete ASC, p.is_print ASC, p.id ASC LIMIT 1");

// A NULL column converts to 0, so it counts as not granted.
bool flag(const QVariant& v) { return v.toLongLong() != 0; }

// Reads by position, so the column order of the SELECT must stay as it is: 2 to 5 are the read,
// write, delete and print flags.
core::MenuPermission permissionOf(const QVariantList& r) {
    return core::MenuPermission{r[0].toString(), r[1].toString(), flag(r[2]),      flag(r[3]),
                                flag(r[4]),      flag(r[5]),      r[6].toString(), r[7].toString()};
}

}  // namespace

PermissionRepository::PermissionRepository(database::engine::DatabaseClient& database)
    : database_(database),
      logger_(core::Logger::get(QStringLiteral("PermissionRepository"))) {}

core::MenuPermission PermissionRepository::readPermissionOfMenu(const PermissionViewer& viewer, const QString& menuId) {
    // The values bind in textual order: the two of the join come first, then the one inside IN.
    const auto row = database_.getFirstOrNull(kPermissionOfMenus.arg(QStringLiteral("?")),
                                              {viewer.userId, viewer.businessId, menuId});
    return row ? permissionOf(*row) : core::kEmptyMenuPermission;
}

database::RepositoryResult<std::optional<core::MenuPermission>> PermissionRepository::permissionForRoute(
    const PermissionViewer& viewer, const QString& routeName, const QString& menuId) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("permissionForRoute"), uikit::tr2(uikit::repository_texts::readMenuPermissionFailed),
        [&]() -> std::optional<core::MenuPermission> {
            // This check separates "no such route" from "route without a permission row"; the
            // permission query alone returns nothing in both cases.
            if (!database_.getFirstOrNull(QStringLiteral("SELECT id FROM menus WHERE route = ? LIMIT 1"), {routeName}))
                return std::nullopt;
            // The id counts only if that menu really has this route; otherwise it is ignored and
            // the route decides.
            if (!menuId.isEmpty() &&
                database_.getFirstOrNull(QStringLiteral("SELECT id FROM menus WHERE route = ? AND id = ?"),
                                         {routeName, menuId}))
                return readPermissionOfMenu(viewer, menuId);
            // One whole row wins, flags are not merged: a row with read 0 and write 1 sorts before
            // one with read 1 and write 0.
            const auto row =
                database_.getFirstOrNull(kPermissionOfMenus.arg(QStringLiteral("SELECT id FROM menus WHERE route = ?")),
                                         {viewer.userId, viewer.businessId, routeName});
            return row ? permissionOf(*row) : core::kEmptyMenuPermission;
        });
}

database::RepositoryResult<core::MenuPermission> PermissionRepository::permissionForMenu(const PermissionViewer& viewer,
                                                                                         const QString& menuId) {
    return database::runRepositoryOperation(logger_, QStringLiteral("permissionForMenu"),
                                            uikit::tr2(uikit::repository_texts::readMenuPermissionFailed),
                                            [&] { return readPermissionOfMenu(viewer, menuId); });
}

}  // namespace accounts
