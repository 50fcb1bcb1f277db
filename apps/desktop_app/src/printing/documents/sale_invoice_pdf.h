#pragma once
// The page invoice of one sale (A4 or A5): shop header, customer, invoice facts, items table,
// totals with the amount in words, the installment schedule, the paid or due stamp, the business
// note and the two signature lines.
#include "printing/documents/invoice_blocks.h"
#include "printing/documents/sale_document_figures.h"

namespace printing {

class SaleInvoicePdf final : public RecordPdfBuilder<RegularInvoicePdfBuilder, sales::Sale> {
public:
    using RecordPdfBuilder::RecordPdfBuilder;
    layout::PdfDocument build() const override;
    const sales::Sale& sale() const { return record_; }
};

}  // namespace printing
