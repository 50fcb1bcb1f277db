#pragma once
// The business's menu as the synced menu tables give it: groups of entries, each with the
// user's permission for it. The navigation panel, the quick entries and the reports list read it;
// the menu repository beside it fills it from the synced menu tables.
#include "core/navigation/menu_permission.h"

#include <QList>
#include <QString>

#include <optional>

namespace core {

struct ReportMenuItem {
    QString id;
    QString name;
    QString key;
    bool isMenu = false;
    std::optional<QString> route;
    bool isParent = false;
    std::optional<QString> parentId;
    QString groupId;
    qint64 serialNo = 0;
    MenuPermission permission;
    bool operator==(const ReportMenuItem&) const = default;
};

struct ReportMenuGroup {
    QString id;
    QString name;
    QString key;
    qint64 serialNo = 0;
    QList<ReportMenuItem> items;
    bool operator==(const ReportMenuGroup&) const = default;
};

// The entry the navigation panel starts with and always lists first: the stored menus' key
// "dashboard", opening `route` (the home screen's, core::RouteRole::home, which its area claims).
ReportMenuItem dashboardMenuItem(const QString& route);

// The permission of the first menu with that key, walking groups and menus in order.
std::optional<MenuPermission> findMenuItemByKey(const QList<ReportMenuGroup>& groups, const QString& key);

}  // namespace core
