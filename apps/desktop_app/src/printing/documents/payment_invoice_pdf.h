#pragma once
// The page document (A4 or A5) of one party payment: money received from a party (also the
// collection of a sale's installment) or paid to one. The shop logo always lies behind it.
#include <vector>

#include "parties/data/payment_models.h"
#include "printing/documents/invoice_blocks.h"

namespace printing {

// One balance line of a payment's documents. With P the previous balance, A the amount and D
// the discount, the current balance is P - (A + D) for money received and P + A + D for money
// paid; the previous and current lines show only when P is not 0, the discount when D is not 0.
struct PaymentBalanceLine {
    enum class Kind { previous, paid, discount, current };
    Kind kind;
    uikit::Tx caption;
    double value = 0;  // as printed: never negative for the previous and current lines
};
std::vector<PaymentBalanceLine> paymentBalanceLines(const parties::PartyPayment& payment);
// The title of a payment's page document: paid, received, or received for an installment.
uikit::Tx paymentInvoiceTitle(const parties::PartyPayment& payment);

using PaymentInvoicePdf = RecordPdf<RegularInvoicePdfBuilder, parties::PartyPayment>;
template <>
layout::PdfDocument PaymentInvoicePdf::build() const;

}  // namespace printing
