#pragma once
// What a sale entry tab hands on after a save, served by later areas: printing the saved sale,
// and the sale SMS with the SMS credit it needs. A tab without a print hook only saves; without
// an SMS service "Send SMS" stays off.
#include "core/foundation/subscription.h"
#include "messages/data/party_sms_repository.h"
#include "parties/data/party_models.h"
#include "sales/data/sale_models.h"
#include "sales/data/sale_printers.h"

#include <QFuture>
#include <QString>

#include <any>
#include <functional>

namespace sales {

class SaleSmsService {
public:
    virtual ~SaleSmsService() = default;
    // The business's SMS left, now and after each change.
    [[nodiscard]] virtual core::Subscription watchSmsBalance(const QString& businessId,
                                                             std::function<void(int)> onBalance) = 0;
    // Sends the sale SMS to the customer; true when the server accepted it.
    virtual QFuture<bool> sendSaleSms(const QString& businessId, const parties::Party& customer, const Sale& sale,
                                      const QString& userId) = 0;
    // The due SMS of a quick sale to the customer (read again with its balances).
    virtual QFuture<messages::DueSmsOutcome> sendQuickSaleDueSms(const QString& businessId,
                                                                 const parties::Party& customer,
                                                                 const QString& userId) = 0;
};

}  // namespace sales
