#pragma once
// The roll receipt (80 or 57 mm) of one party payment, received from or paid to a party.
#include "parties/data/payment_models.h"
#include "printing/documents/invoice_blocks.h"

namespace printing {

class PaymentReceiptPdf final : public RecordPdfBuilder<ThermalReceiptPdfBuilder, parties::PartyPayment> {
public:
    using RecordPdfBuilder::RecordPdfBuilder;
    layout::PdfDocument build() const override;
    const parties::PartyPayment& payment() const { return record_; }
};

}  // namespace printing
