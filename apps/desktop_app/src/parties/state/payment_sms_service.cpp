#include "parties/state/payment_sms_service.h"

namespace parties {

ApiPaymentSms::ApiPaymentSms(messages::SmsRepository& balances, const messages::PartySmsRepository& sender)
    : balances_(balances), sender_(sender) {}

core::Subscription ApiPaymentSms::watchSmsBalance(const QString& businessId, std::function<void(int)> onBalance) {
    return balances_.watchSmsBalance(businessId, [onBalance](const messages::SmsBalance& balance) {
        onBalance(int(balance.remainingSMSBalance));
    });
}

QFuture<bool> ApiPaymentSms::sendPaymentSms(const QString& businessId, const Party& party,
                                            const PartyPayment& payment, const QString& userId) {
    return sender_.sendPaymentSms(businessId, party, payment, userId);
}

}  // namespace parties
