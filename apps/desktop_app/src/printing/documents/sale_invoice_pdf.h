#pragma once
// The page invoice of one sale (A4 or A5): shop header, customer, invoice facts, items table,
// totals with the amount in words, the installment schedule, the paid or due stamp, the business
// note and the two signature lines.
#include "printing/documents/invoice_blocks.h"
#include "printing/documents/sale_document_figures.h"

namespace printing {

using SaleInvoicePdf = RecordPdf<RegularInvoicePdfBuilder, sales::Sale>;
template <>
layout::PdfDocument SaleInvoicePdf::build() const;

}  // namespace printing
