#pragma once
// What the purchase order routes read from their extras, and the handles by which the area
// attaches its pages to the names core declares.
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/route_parse.h"
#include "purchase_orders/data/purchase_order_models.h"

namespace purchase_orders {

struct PurchaseOrderEntryArgs {
    core::MenuPermission permission;
    core::Ref<PurchaseOrder> entry;  // empty: a new order
};

// "map required; permission: required; entry: PurchaseOrder, optional".
core::Parsed<PurchaseOrderEntryArgs> parsePurchaseOrderEntry(const core::RouteExtras& extras);
// The extras of the editor: the permission and, when given, the order.
core::RouteExtras purchaseOrderEntryExtras(const core::MenuPermission& permission,
                                           const std::optional<PurchaseOrder>& order);

namespace routes {
inline const auto purchaseOrderEntry =
    core::routeHandle<PurchaseOrderEntryArgs>("purchase_order_entry", parsePurchaseOrderEntry);
inline const auto totalPurchaseOrderList =
    core::routeHandle<core::PermissionArgs>("total_purchase_order_list", core::parsePermissionRequired);
}  // namespace routes

}  // namespace purchase_orders
