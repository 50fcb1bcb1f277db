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

// "/invoice_scan_review": "entry", the scan id to select once it is listed, optional.
struct InvoiceScanReviewArgs {
    std::optional<QString> entry;
};
core::Parsed<InvoiceScanReviewArgs> parseInvoiceScanReview(const core::RouteExtras& extras);
core::RouteExtras invoiceScanReviewExtras(const QString& scanId);

namespace routes {
inline const auto purchaseOrderEntry =
    core::routeHandle<PurchaseOrderEntryArgs>("purchase_order_entry", parsePurchaseOrderEntry);
inline const auto totalPurchaseOrderList =
    core::routeHandle<core::PermissionArgs>("total_purchase_order_list", core::parsePermissionRequired);
// One constant page, whatever extra is given.
inline const auto invoiceScan = core::routeHandle<core::NoArgs>("invoice_scan", core::parseNoExtras);
inline const auto invoiceScanReview =
    core::routeHandle<InvoiceScanReviewArgs>("invoice_scan_review", parseInvoiceScanReview);
}  // namespace routes

}  // namespace purchase_orders
