/*
 * Turns the extras of the editor and scan review routes into typed arguments and builds such
 * extras for the callers that open them; readers and builders must agree on key names and value
 * types.
 */
#include "purchase_orders/ui/purchase_order_route_args.h"

#include "vouchers/entry/data/entry_route_extras.h"

#include <QMap>

#include <any>
#include <memory>

namespace purchase_orders {

core::Parsed<PurchaseOrderEntryArgs> parsePurchaseOrderEntry(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::required);
    PurchaseOrderEntryArgs args;
    args.permission = in.required<core::MenuPermission>("permission");
    // Without an order the reference stays empty, and the editor then starts a new one.
    args.entry = in.optionalOr<core::Ref<PurchaseOrder>>("entry", {});
    return in.finish(args);
}

core::RouteExtras purchaseOrderEntryExtras(const core::MenuPermission& permission,
                                           const std::optional<PurchaseOrder>& order) {
    return vouchers::entry::entryPermissionExtras(order, permission);
}

core::Parsed<InvoiceScanReviewArgs> parseInvoiceScanReview(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::optional);
    InvoiceScanReviewArgs args{in.optional<QString>("entry")};
    return in.finish(args);
}

core::RouteExtras invoiceScanReviewExtras(const QString& scanId) {
    QMap<QString, std::any> values;
    // Must stay a QString under "entry", as parseInvoiceScanReview asks for exactly that.
    values.insert(QStringLiteral("entry"), scanId);
    return core::RouteExtras::map(values);
}

}  // namespace purchase_orders
