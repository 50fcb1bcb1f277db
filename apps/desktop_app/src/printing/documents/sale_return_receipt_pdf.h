#pragma once
// The roll receipt of one sale return (80 or 57 mm): receipt header, return facts and customer,
// one block per returned line, the amount lines, the payment method and the footer.
#include "printing/documents/invoice_blocks.h"
#include "returns/data/sale_return_models.h"

#include <vector>

namespace printing {

// One printed return line: item (number and name), quantity, rate and amount across the width,
// the detail rows when the line has a discount or VAT, then a dashed rule.
struct ReturnReceiptLineRow {
    BoxPtr itemCell;
    BoxPtr quantityCell;
    BoxPtr rateCell;
    BoxPtr amountCell;
    std::vector<BoxPtr> detailRows;

    BoxPtr box() const;
};

// The cells' widths on a roll: item, quantity, rate, amount. The item cell gives up what the
// content width lacks, so the amount stays on the roll.
struct ReturnReceiptCellWidths {
    double item = 0;
    double quantity = 0;
    double rate = 0;
    double amount = 0;
};
ReturnReceiptCellWidths returnReceiptCellWidths(const PdfPageFormat& format);

// Discount, VAT (when there is some) and the line's total, only for a line with a discount or VAT.
std::vector<BoxPtr> returnReceiptDetailRows(const returns::SaleReturnLineBase& line, const DocumentContext& context);
ReturnReceiptLineRow buildReturnReceiptLine(const PdfPageFormat& format, const DocumentContext& context,
                                            const returns::SaleReturnLineBase& line, int position);

using SaleReturnReceiptPdf = RecordPdf<ThermalReceiptPdfBuilder, returns::SaleReturn>;
template <>
layout::PdfDocument SaleReturnReceiptPdf::build() const;

}  // namespace printing
