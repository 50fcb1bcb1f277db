#pragma once
// The purchase orders and invoice scans: the routes the area declares (name, window, app bar title, extras rules).
#include "core/navigation/area_registry.h"

namespace purchase_orders {

core::AreaRoutes purchaseOrderRoutes();

}  // namespace purchase_orders
