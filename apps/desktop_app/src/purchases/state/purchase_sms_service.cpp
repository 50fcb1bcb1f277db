#include "purchases/state/purchase_sms_service.h"

#include "vouchers/state/voucher_sms.h"

namespace purchases {

ApiPurchaseSms::ApiPurchaseSms(messages::SmsRepository& balances, const messages::PartySmsRepository& sender,
                               QString businessId, QString userId)
    : balances_(balances), sender_(sender), businessId_(std::move(businessId)), userId_(std::move(userId)) {}

QFuture<bool> ApiPurchaseSms::sendPurchaseSms(const parties::Party& supplier, const Purchase& purchase) {
    return sender_.sendPurchaseSms(businessId_, supplier, purchase, userId_);
}

core::Subscription ApiPurchaseSms::watchSmsBalance(const QString& businessId, std::function<void(int)> onBalance) {
    return vouchers::watchRemainingSms(balances_, businessId, std::move(onBalance));
}

}  // namespace purchases
