#pragma once
// The two payment requests of an SMS bundle: the checkout address of a new bKash payment and the
// verification of a finished one. Both carry the session's bearer token, so the service credits
// the business and user of the session and not whatever the body names.
#include "core/api/api_client.h"
#include "core/foundation/logger.h"
#include "core/navigation/routes/route_models.h"
#include "core/storage/storage_client.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

namespace messages {

// The shortest decimal text of the number with at least one decimal: 500 → "500.0", 0.25 → "0.25".
QString plainDecimalText(double value);

class PaymentGatewayRepository {
public:
    using OnlineCheck = std::function<QFuture<bool>()>;

    PaymentGatewayRepository(const core::ApiClient& client, const core::StorageClient& storage);

    // POST "/api/Bkash" with {"callBackUrl": "string", "payerReference", "amount" (as text),
    // "merchantInvoiceNumber"}: the reply's "bkashUrl" (none when absent or not a text). A failed
    // request is logged "[Request|Failure] fetch BkashUrl." and fails with its NetworkFailure
    // ("Client Offline" when the online check then says offline).
    QFuture<std::optional<QString>> createBkashPayment(const QString& payerReference, const QString& invoiceNumber,
                                                       OnlineCheck onlineCheck, double amount) const;
    // POST "/api/Bkash/Verify" with {"paymentID", "userId", "packageId", "purchaseType" (its
    // index)}: the reply's "success". Failures as above, logged "[Request|Failure] fetch Bkash verification.".
    QFuture<bool> verifyBkashPayment(OnlineCheck onlineCheck, const QString& packageId, const QString& paymentId,
                                     InAppPurchaseType purchaseType, const QString& userId) const;

private:
    const core::ApiClient& client_;
    const core::StorageClient& storage_;
    const core::Logger& logger_;
};

}  // namespace messages
