#pragma once
// What the user's role may do with one menu: a copy of that menu's "menu_permissions" row.
#include <QString>

namespace core {

struct MenuPermission {
    QString id;
    QString name;
    bool isRead = false;
    bool isWrite = false;
    bool isDelete = false;
    bool isPrint = false;
    QString roleId;
    QString menuId;

    bool operator==(const MenuPermission&) const = default;
    // The all-false value with empty texts stands for "no row for this role".
    bool isEmpty() const { return *this == MenuPermission{}; }
};

inline const MenuPermission kEmptyMenuPermission{};

}  // namespace core
