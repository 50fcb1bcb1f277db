#pragma once
// The payment entry's SMS through the SMS service client: the business's SMS left and the party
// SMS of a stored payment.
#include "messages/data/party_sms_repository.h"
#include "messages/data/sms_repository.h"
#include "parties/state/payment_hooks.h"

#include <QString>

namespace parties {

class ApiPaymentSms : public PaymentSmsService {
public:
    ApiPaymentSms(messages::SmsRepository& balances, const messages::PartySmsRepository& sender,
                  core::ConnectivityService& connectivity);

    // While online, the remaining SMS of the business (the last known one first); offline −1. A
    // failed read delivers nothing.
    [[nodiscard]] core::Subscription watchSmsBalance(const QString& businessId,
                                                     std::function<void(int)> onBalance) override;
    // The reply's "success"; a failed request logs "Couldn't fetch Party messages!" and fails the
    // future (offline: "Client Offline").
    QFuture<bool> sendPaymentSms(const QString& businessId, const Party& party, const PartyPayment& payment,
                                 const QString& userId) override;

private:
    messages::SmsRepository& balances_;
    const messages::PartySmsRepository& sender_;
    core::ConnectivityService& connectivity_;
};

}  // namespace parties
