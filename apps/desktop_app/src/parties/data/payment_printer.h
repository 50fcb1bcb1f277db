#pragma once
// The printing of payments: the entry's "Save & Print", the details' "Print" and a collected
// installment's print (the returns area's list). Provided by the printing area; without it the
// screens only save and offer no print.
#include "books/data/sale_installments.h"
#include "parties/data/payment_models.h"

#include <QFuture>

namespace core {
class Navigator;
}

namespace parties {

class PaymentRepository;

class PaymentPrinter {
public:
    virtual ~PaymentPrinter() = default;
    // After a save: the page document to the system print dialog, or the receipt on the print page
    // (done when that page is closed).
    virtual QFuture<void> printSavedPayment(const PartyPayment& payment, core::Navigator& navigator) = 0;
    // The print page with the payment's document.
    virtual void openPaymentPrintPage(const PartyPayment& payment, core::Navigator& navigator) = 0;
    // The same for the payment that collected the installment, read beside the window's thread.
    virtual void openInstallmentPrintPage(const books::SaleInstallment& installment, const PaymentRepository& payments,
                                          core::Navigator& navigator) = 0;
};

}  // namespace parties
