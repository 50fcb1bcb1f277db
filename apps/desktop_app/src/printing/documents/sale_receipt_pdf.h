#pragma once
// The roll receipt of one sale (80 or 57 mm): shop header, invoice facts and customer, one row
// per line with its detail rows, the totals, payment method, seller, sales note and footer.
#include "printing/documents/invoice_blocks.h"
#include "printing/documents/sale_document_figures.h"

namespace printing {

// One printed line: five cells in a row across the width, its detail rows, then a dashed rule.
struct ReceiptLineRow {
    BoxPtr numberCell;
    BoxPtr nameCell;
    BoxPtr quantityCell;
    BoxPtr rateCell;
    BoxPtr totalCell;
    std::vector<BoxPtr> detailRows;

    BoxPtr box() const;
};

using SaleReceiptPdf = RecordPdf<ThermalReceiptPdfBuilder, sales::Sale>;
template <>
layout::PdfDocument SaleReceiptPdf::build() const;

// The widths of a line's cells on a roll format: name, quantity, rate, total.
struct ReceiptLineCellWidths {
    double name = 0;
    double quantity = 0;
    double rate = 0;
    double total = 0;
};
ReceiptLineCellWidths receiptLineCellWidths(const PdfPageFormat& format);

}  // namespace printing
