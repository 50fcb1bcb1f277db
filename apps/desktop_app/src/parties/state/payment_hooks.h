#pragma once
// What the payment screens hand on after a save, served by later areas: the payment SMS with the
// SMS credit it needs, and printing. Without an SMS service "Send Payment SMS" stays off; without
// a print hook "Save & Print" only saves.
#include "core/foundation/subscription.h"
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

class PaymentPrintHook {
public:
    virtual ~PaymentPrintHook() = default;
    // Completes when the print job is handed over (or refused: the payment stays saved).
    virtual QFuture<void> printPayment(const PartyPayment& payment) = 0;
};

}  // namespace parties
