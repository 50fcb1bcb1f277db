#pragma once
// A payment's SMS with the SMS credit it needs: the payment entry's and an installment receipt's
// (the returns area's). The party screens' area provides it over the SMS service client.
#include "core/foundation/subscription.h"
#include "parties/data/party_models.h"
#include "parties/data/payment_models.h"

#include <QFuture>
#include <QString>

#include <functional>

namespace parties {

class PaymentSmsService {
public:
    virtual ~PaymentSmsService() = default;
    // The business's SMS left, now and after each change; a negative count: offline.
    [[nodiscard]] virtual core::Subscription watchSmsBalance(const QString& businessId,
                                                             std::function<void(int)> onBalance) = 0;
    // Sends the payment SMS to the party; true when the server accepted it.
    virtual QFuture<bool> sendPaymentSms(const QString& businessId, const Party& party, const PartyPayment& payment,
                                         const QString& userId) = 0;
};

}  // namespace parties
