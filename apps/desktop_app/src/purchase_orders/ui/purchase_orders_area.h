#pragma once
// The purchase orders area's one entry point: its repository and its two routes.
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"
#include "purchase_orders/ui/purchase_order_printing.h"

namespace purchase_orders {

// Provides `PurchaseOrderRepository` and attaches "total_purchase_order_list" and
// "purchase_order_entry".
// The print page's extra of an order comes from the printing area (PurchaseOrderPrinter); without
// it orders are not printed.
void registerPurchaseOrdersArea(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace purchase_orders
