#pragma once
// Menu permissions at the two places they are enforced: the navigator checks every route opened
// with a "permission" extra against the role's stored permission (a forged or stale extra is
// replaced by the stored one, and a route the role may not read is refused), and the screens
// answer a press on an action the role lacks with the guard's alert.
#include "core/navigation/menu_permission.h"
#include "core/navigation/route_extras.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace core {

inline const MenuPermission noMenuPermission{};
inline const MenuPermission fullMenuPermission{{}, {}, true, true, true, true, {}, {}};

// What the local permission tables say about the signed-in role.
struct RoutePermissionSource {
    // The role's permission for the menu whose page is the route (the menu of `menuId` when several
    // menus open it and that is one of them); none when no menu opens it.
    std::function<std::optional<MenuPermission>(const QString& routeName, const QString& menuId)> forRoute;
    // The role's permission for the menu of that id (the empty permission without a row).
    std::function<MenuPermission(const QString& menuId)> forMenu;
};

struct RouteGrant {
    bool allowed = true;
    RouteExtras extras;  // what the route is built with when allowed
};

// The route's extras with the "permission" extra checked: a route opened without a permission
// value passes unchanged; otherwise the permission that counts is the stored one of the route's
// menu, else that of the menu the extra names, else none; without its read flag the route is refused.
RouteGrant checkRoutePermission(const RoutePermissionSource& source, const QString& routeName,
                                const RouteExtras& extras);

using RouteGuard = std::function<RouteGrant(const QString& routeName, const RouteExtras& extras)>;
RouteGuard routePermissionGuard(RoutePermissionSource source);

// The page a refused route shows: "Permission Required!" and its explanation.
class PermissionRequiredPage : public QWidget {
    Q_OBJECT
public:
    explicit PermissionRequiredPage(const QString& routeName, QWidget* parent = nullptr);
    QString routeName() const { return routeName_; }

private:
    QString routeName_;
};

// Answers a press on an action the role may not use. One guard at a time: it stays in use while
// the screen it was made for is shown.
class PermissionGuard {
public:
    QWidget* context() const { return context_; }
    // The "Permission Required!" error alert, closed only by its button; `onClosed` runs after.
    void showPermissionRequired(std::function<void()> onClosed = {}) const;

private:
    friend PermissionGuard& permissionGuardOf(QWidget* context);
    explicit PermissionGuard(QWidget* context) : context_(context) {}
    QPointer<QWidget> context_;
};

PermissionGuard& permissionGuardOf(QWidget* context);

}  // namespace core
