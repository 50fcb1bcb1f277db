#pragma once
// The purchase order SMS request: the vendor composes the message from the order's number and
// total and sends it to the supplier.
#include "core/api/api_client.h"
#include "core/network/connectivity_service.h"
#include "core/storage/storage_client.h"
#include "parties/data/party_models.h"
#include "purchase_orders/data/purchase_order_models.h"

#include <QFuture>
#include <QString>

namespace purchase_orders {

inline const QString kPurchaseOrderSmsPath = QStringLiteral("/api/SMSPackage/SMSPreviewListPurchaseOrder");

// {"user_id", "business_id", "parties_id": [{"partyId", "partyName", "referenceNo" (the PO
// number), "totalAmount" (the grand total, a number), "mobileNumber"}]}, keys in that order.
QString purchaseOrderSmsRequestBody(const QString& businessId, const QString& userId, const parties::Party& supplier,
                                    const PurchaseOrder& order);

// Posts it with the stored session token through the shared voucher SMS post; true when the server
// answered "success" true. A failure is logged ("Couldn't fetch Party messages!") and fails the
// future; offline it fails with "Client Offline".
QFuture<bool> sendPurchaseOrderSms(const core::ApiClient& client, core::ConnectivityService& connectivity,
                                   const core::StorageClient& storage, const QString& businessId,
                                   const PurchaseOrder& order, const parties::Party& supplier,
                                   const QString& userId);

}  // namespace purchase_orders
