#include "core/navigation/route_table.h"

#include "core/navigation/routes/account_routes.h"
#include "core/navigation/routes/message_routes.h"
#include "core/navigation/routes/product_routes.h"
#include "core/navigation/routes/purchase_routes.h"
#include "core/navigation/routes/report_routes.h"
#include "core/navigation/routes/sale_routes.h"

namespace core {

RouteTable routeTable() { return routeTableFor(RouteSessionSource{}); }

RouteTable routeTableFor(const RouteSessionSource& session) {
    RouteTable table;
    addAccountRoutes(table, session);
    addProductRoutes(table, session);
    addMessageRoutes(table, session);
    addSaleRoutes(table, session);
    addPurchaseRoutes(table, session);
    addReportRoutes(table, session);
    return table;
}

const RouteEntry* findRoute(const RouteTable& table, QStringView nameOrPath) {
    const QStringView name = nameOrPath.startsWith(u'/') ? nameOrPath.mid(1) : nameOrPath;
    for (const RouteEntry& entry : table)
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace core
