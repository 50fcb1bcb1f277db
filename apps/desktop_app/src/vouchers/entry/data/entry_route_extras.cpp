/*
 * Packs a route's arguments into a map by name; without a voucher the "entry" key is left out, not
 * stored empty.
 */
#include "vouchers/entry/data/entry_route_extras.h"

#include <QMap>

namespace vouchers::entry {

core::RouteExtras entryPermissionExtras(const std::optional<std::any>& entry, const core::MenuPermission& permission) {
    QMap<QString, std::any> values;
    if (entry) values.insert(QStringLiteral("entry"), *entry);
    values.insert(QStringLiteral("permission"), permission);
    return core::RouteExtras::map(values);
}

}  // namespace vouchers::entry
