/*
 * Connects the purchase entry to the shared SMS client: one call builds a purchase's message and
 * sends it, the other passes on the number of SMS left.
 */
#include "purchases/state/purchase_sms_service.h"

#include "purchases/state/purchase_sms.h"

namespace purchases {

ApiPurchaseSms::ApiPurchaseSms(messages::SmsRepository& balances, const messages::PartySmsRepository& sender,
                               QString businessId, QString userId)
    : VoucherSmsClient(balances, sender, std::move(businessId), std::move(userId)) {}

QFuture<bool> ApiPurchaseSms::sendPurchaseSms(const parties::Party& supplier, const Purchase& purchase) {
    return sender_.sendVoucherSms(purchaseSms(businessId_, userId_, supplier, purchase));
}

// Watches the business passed in, not the stored businessId_ that sending uses.
core::Subscription ApiPurchaseSms::watchSmsBalance(const QString& businessId, std::function<void(int)> onBalance) {
    return remainingSms(businessId, std::move(onBalance));
}

}  // namespace purchases
