#pragma once
// The payment SMS of an installment receipt, served by the payments' sender (wired by the
// application root, as no area reaches another's state): the SMS left and the send itself.
#include "core/foundation/subscription.h"
#include "parties/data/party_models.h"
#include "parties/data/payment_models.h"

#include <QFuture>
#include <QString>

#include <functional>

namespace returns {

class InstallmentSmsSender {
public:
    virtual ~InstallmentSmsSender() = default;
    // The business's SMS left; a negative count: offline.
    [[nodiscard]] virtual core::Subscription watchSmsBalance(const QString& businessId,
                                                             std::function<void(int)> onBalance) = 0;
    // True when the server accepted the SMS.
    virtual QFuture<bool> sendPaymentSms(const QString& businessId, const parties::Party& party,
                                         const parties::PartyPayment& payment, const QString& userId) = 0;
};

}  // namespace returns
