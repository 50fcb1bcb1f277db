#pragma once
// What the payment screens hand on after a save, served by later areas: the payment SMS with the
// SMS credit it needs, and printing. Without an SMS service "Send Payment SMS" stays off; without
// a print hook "Save & Print" only saves.
#include "core/foundation/subscription.h"
#include "parties/data/payment_models.h"
#include "parties/data/payment_sms_sender.h"

#include <QFuture>
#include <QString>

#include <functional>

namespace parties {

class PaymentPrintHook {
public:
    virtual ~PaymentPrintHook() = default;
    // Completes when the print job is handed over (or refused: the payment stays saved).
    virtual QFuture<void> printPayment(const PartyPayment& payment) = 0;
};

}  // namespace parties
