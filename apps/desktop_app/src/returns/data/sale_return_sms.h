#pragma once
// The sale return SMS request: the vendor composes the message from the return's amounts and
// sends it to the customer. Online only; made after the return is stored, never touching it.
#include "core/api/api_client.h"
#include "core/foundation/logger.h"
#include "core/network/connectivity_service.h"
#include "core/storage/storage_client.h"
#include "messages/data/voucher_sms.h"
#include "returns/data/sale_return_models.h"

#include <QFuture>
#include <QString>

namespace returns {

inline const QString kSaleReturnSmsPath = QStringLiteral("/api/SMSPackage/SMSPreviewListSaleReturn");

// The customer's line of the request. "dueAmount" = previous balance − total + paid for every
// previous balance (0 included), so that the sign never flips at 0.
messages::VoucherSmsParty saleReturnSmsParty(const parties::Party& customer, const SaleReturn& saleReturn);

// Posts the request with the stored session token; true when the reply's "success" is true. An
// error is logged "Couldn't fetch Party messages!" and the future fails with a NetworkFailure
// ("Client Offline" when offline).
QFuture<bool> sendSaleReturnSms(const core::ApiClient& client, core::ConnectivityService& connectivity,
                                const core::StorageClient& storage, const QString& businessId,
                                const QString& userId, const parties::Party& customer, const SaleReturn& saleReturn);

// The business's SMS left: GET "/api/SMSPackage/SmsBalance/{businessId}", its "smsBalance". Fails
// with a NetworkFailure ("Client Offline" when offline).
QFuture<int> readSmsBalance(const core::ApiClient& client, core::ConnectivityService& connectivity,
                            const core::StorageClient& storage, const QString& businessId);

}  // namespace returns
