#include "purchases/data/purchase_sms.h"

namespace purchases {

messages::VoucherSmsParty purchaseSmsParty(const parties::Party& supplier, const Purchase& purchase) {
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
    return messages::postVoucherSms(client, kPurchaseSmsPath, request).then([](const core::ApiResponse& response) {
        return messages::voucherSmsAccepted(response);
    });
}

}  // namespace purchases
