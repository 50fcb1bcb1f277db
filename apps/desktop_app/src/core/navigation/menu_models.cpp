/*
 * Makes the fixed dashboard entry and looks up permissions by menu key.
 */
#include "core/navigation/menu_models.h"

namespace core {

ReportMenuItem dashboardMenuItem(const QString& route) {
    // The permission stays default, so its isEmpty() is true.
    ReportMenuItem item;
    item.name = QStringLiteral("dashboard");
    item.key = QStringLiteral("dashboard");
    item.route = route;
    item.isMenu = true;
    item.isParent = true;
    return item;
}

std::optional<MenuPermission> findMenuItemByKey(const QList<ReportMenuGroup>& groups, const QString& key) {
    for (const ReportMenuGroup& group : groups)
        for (const ReportMenuItem& item : group.items)
            if (item.key == key) return item.permission;
    // Differs from a found item whose permission is empty: that one returns a value.
    return std::nullopt;
}

}  // namespace core
