/*
 * Builds the SMS request for a purchase and posts it, giving a future that tells whether the
 * server accepted it. Both send functions share the same body builder, path and answer check. They
 * differ in the token: one is handed it, the other reads it from storage and runs inside the
 * shared API call wrapper, which takes the connectivity service and the logger.
 */
#include "purchases/data/purchase_sms.h"

#include "core/api/api_call.h"
#include "core/tokens/session_token_repository.h"

namespace purchases {

messages::VoucherSmsParty purchaseSmsParty(const parties::Party& supplier, const Purchase& purchase) {
    // Previous 200, bill 1000 and paid 700 give a due of 500. Paying 1300 gives −100, as the due
    // is not held at zero. An absent previous or paid amount counts as 0 in this sum only; its own
    // field stays absent.
    return {.partyId = supplier.id,
            .partyName = supplier.partyName,
            .previousDue = purchase.previousBalance,
            .invoiceAmount = purchase.totalBill,
            .paidAmount = purchase.totalPaid,
            .dueAmount = purchase.previousBalance.value_or(0) + purchase.totalBill - purchase.totalPaid.value_or(0),
            .mobileNumber = supplier.mobileNumber};
}

QString purchaseSmsRequestBody(const QString& businessId, const QString& userId, const parties::Party& supplier,
                               const Purchase& purchase) {
    return messages::voucherSmsRequestBody(businessId, userId, purchaseSmsParty(supplier, purchase));
}

QFuture<bool> sendPurchaseSms(const core::ApiClient& client, const QString& token, const QString& businessId,
                              const QString& userId, const parties::Party& supplier, const Purchase& purchase) {
    core::ApiRequestOptions request = core::defaultRequestOptions();
    request.token = token;
    request.body = purchaseSmsRequestBody(businessId, userId, supplier, purchase);
    // The continuation runs only for a response; a failed request skips it and carries its error
    // into the returned future.
    return messages::postVoucherSms(client, kPurchaseSmsPath, request).then([](const core::ApiResponse& response) {
        return messages::voucherSmsAccepted(response);
    });
}

QFuture<bool> sendPurchaseSms(const core::ApiClient& client, core::ConnectivityService& connectivity,
                              const core::StorageClient& storage, const QString& businessId, const QString& userId,
                              const parties::Party& supplier, const Purchase& purchase) {
    static const core::Logger& logger = core::Logger::get(QStringLiteral("PurchaseSms"));
    // The callback below captures by copy, so it holds pointers here; client and storage must
    // still be alive when it runs.
    const core::ApiClient* api = &client;
    const core::StorageClient* store = &storage;
    // Built before the call starts, so the callback needs neither the supplier nor the purchase
    // afterwards.
    const QString body = purchaseSmsRequestBody(businessId, userId, supplier, purchase);
    return core::runApiCall<bool>(
        &connectivity, logger, {.failureText = QStringLiteral("Couldn't fetch Party messages!")},
        [=]() -> QFuture<bool> {
            // The token is read inside the callback, so it is the one stored when the request is
            // made.
            const core::ApiRequestOptions options = core::requestOptions(
                core::defaultRequestOptions(), {.token = core::requireTokenRecord(*store).token, .body = body});
            return messages::postVoucherSms(*api, kPurchaseSmsPath, options).then([](const core::ApiResponse& r) {
                return messages::voucherSmsAccepted(r);
            });
        });
}

}  // namespace purchases
