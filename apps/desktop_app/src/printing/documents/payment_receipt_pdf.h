#pragma once
// The roll receipt (80 or 57 mm) of one party payment, received from or paid to a party.
#include "parties/data/payment_models.h"
#include "printing/documents/invoice_blocks.h"

namespace printing {

using PaymentReceiptPdf = RecordPdf<ThermalReceiptPdfBuilder, parties::PartyPayment>;
template <>
layout::PdfDocument PaymentReceiptPdf::build() const;

}  // namespace printing
