#pragma once
// The roll receipt (80 or 57 mm) of one party payment, received from or paid to a party.
#include "parties/data/payment_models.h"
#include "printing/documents/invoice_blocks.h"

namespace printing {

class PaymentReceiptPdf final : public ThermalReceiptPdfBuilder {
public:
    PaymentReceiptPdf(parties::PartyPayment payment, accounts::Business business, DocumentContext context);
    layout::PdfDocument build() const override;
    const parties::PartyPayment& payment() const { return payment_; }

private:
    parties::PartyPayment payment_;
};

}  // namespace printing
