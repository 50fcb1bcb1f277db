#pragma once
// The purchase SMS request: the vendor composes the message from the purchase's amounts and sends
// it to the supplier.
#include "core/api/api_client.h"
#include "core/network/connectivity_service.h"
#include "core/storage/storage_client.h"
#include "messages/data/voucher_sms.h"
#include "parties/data/party_models.h"
#include "purchases/data/purchase_models.h"

#include <QFuture>
#include <QString>

namespace purchases {

inline const QString kPurchaseSmsPath = QStringLiteral("/api/SMSPackage/SMSPreviewListPurchase");

// The supplier's entry of the request; its due after the purchase is the previous balance + the
// bill − what was paid (absent amounts as 0).
messages::VoucherSmsParty purchaseSmsParty(const parties::Party& supplier, const Purchase& purchase);
QString purchaseSmsRequestBody(const QString& businessId, const QString& userId, const parties::Party& supplier,
                               const Purchase& purchase);

// Posts the request to the purchase SMS path; true when the server answered "success" true. A
// failed request fails the future with its error.
QFuture<bool> sendPurchaseSms(const core::ApiClient& client, const QString& token, const QString& businessId,
                              const QString& userId, const parties::Party& supplier, const Purchase& purchase);

// The same with the stored session token, read when it is sent. A failure is logged ("Couldn't
// fetch Party messages!") and fails the future; offline it fails with "Client Offline".
QFuture<bool> sendPurchaseSms(const core::ApiClient& client, core::ConnectivityService& connectivity,
                              const core::StorageClient& storage, const QString& businessId, const QString& userId,
                              const parties::Party& supplier, const Purchase& purchase);

}  // namespace purchases
