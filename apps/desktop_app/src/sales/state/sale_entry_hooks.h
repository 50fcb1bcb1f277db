#pragma once
// What a sale entry tab hands on after a save, served by later areas: printing the saved sale,
// and the sale SMS with the SMS credit it needs. A tab without a print hook only saves; without
// an SMS service "Send SMS" stays off.
#include "core/foundation/subscription.h"
#include "messages/data/party_sms_repository.h"
#include "parties/data/party_models.h"
#include "sales/data/sale_models.h"

#include <QFuture>
#include <QString>

#include <any>
#include <functional>

namespace sales {

class SalePrintHook {
public:
    virtual ~SalePrintHook() = default;
    // Prints without the print page: the invoice through the system print dialog, or (with the
    // device's thermal printer setting) the receipt straight to the selected printer. Completes
    // when the job is handed over; a refusal ("No printer is selected") fails it with its text.
    virtual QFuture<void> printSale(const Sale& sale) = 0;
    // The same for the sale just saved: its receipt is the cash receipt, which may open the cash
    // drawer; a reprint (printSale) never does.
    virtual QFuture<void> printSavedSale(const Sale& sale) { return printSale(sale); }
    // The extra of the print page ("print_invoice") for the sale: its invoice or its receipt, by
    // the same setting. Empty: there is no page to open.
    virtual std::any salePrintPageExtra(const Sale&) { return {}; }
};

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
