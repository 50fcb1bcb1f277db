/*
 * Connects the payment entry's SMS interface to the SMS balance repository, the sender and the
 * connectivity service; the message itself is built by paymentSms.
 */
#include "parties/state/payment_sms_service.h"

#include "messages/data/sms_switch.h"
#include "parties/state/payment_sms.h"

namespace parties {

// Only references are stored, so the three services must outlive this object and be used by it
// without ownership.
ApiPaymentSms::ApiPaymentSms(messages::SmsRepository& balances, const messages::PartySmsRepository& sender,
                             core::ConnectivityService& connectivity)
    : balances_(balances), sender_(sender), connectivity_(connectivity) {}

core::Subscription ApiPaymentSms::watchSmsBalance(const QString& businessId, std::function<void(int)> onBalance) {
    return messages::watchSmsLeftWhileOnline(connectivity_, balances_, businessId, std::move(onBalance));
}

QFuture<bool> ApiPaymentSms::sendPaymentSms(const QString& businessId, const Party& party,
                                            const PartyPayment& payment, const QString& userId) {
    return sender_.sendVoucherSms(paymentSms(businessId, userId, party, payment));
}

}  // namespace parties
