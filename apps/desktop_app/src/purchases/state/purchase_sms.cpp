/*
 * Works out what the shop owes a supplier after a purchase and packs that, with the purchase's own
 * amounts, into the path and body of an SMS request.
 */
#include "purchases/state/purchase_sms.h"

#include "parties/data/party_sms.h"

namespace purchases {

double dueAfterPurchase(std::optional<double> previous, double bill, std::optional<double> paid) {
    // With 500 owed before, a bill of 1200 and 700 paid, this gives 500 + 1200 − 700 = 1000.
    return previous.value_or(0) + bill - paid.value_or(0);
}

messages::VoucherSms purchaseSms(const QString& businessId, const QString& userId, const parties::Party& supplier,
                                 const Purchase& purchase) {
    const double due = dueAfterPurchase(purchase.previousBalance, purchase.totalBill, purchase.totalPaid);
    return {messages::kVoucherSmsPathPrefix + QStringLiteral("SMSPreviewListPurchase"),
            messages::voucherSmsRequestBody(businessId, userId,
                                            parties::voucherSmsParty(supplier, purchase.previousBalance,
                                                                     purchase.totalBill, purchase.totalPaid, due))};
}

}  // namespace purchases
