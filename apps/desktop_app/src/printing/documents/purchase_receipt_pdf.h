#pragma once
// The roll receipt of one purchase (80 or 57 mm): receipt header, bill facts and supplier, one
// row per line with its detail rows, the totals, payment method, receiver and footer.
#include "printing/documents/invoice_blocks.h"
#include "purchases/data/purchase_models.h"

#include <optional>
#include <vector>

namespace printing {

// One printed purchase line: number, name, quantity, rate and amount across the width, its
// detail rows, then a dashed rule.
struct PurchaseReceiptLineRow {
    BoxPtr nameCell;
    BoxPtr numberCell;
    BoxPtr rateCell;
    BoxPtr quantityCell;
    BoxPtr amountCell;
    std::vector<BoxPtr> detailRows;

    BoxPtr box() const;
};

// `room`: the width the other cells leave on the roll, when known.
BoxPtr purchaseReceiptNameCell(const purchases::PurchaseLine& line, bool narrow,
                               std::optional<double> room = std::nullopt);
BoxPtr purchaseReceiptQuantityCell(const purchases::PurchaseLine& line, const QLocale& locale, bool narrow);
BoxPtr purchaseReceiptRateCell(const purchases::PurchaseLine& line, const QLocale& locale, bool narrow);
BoxPtr purchaseReceiptAmountCell(const purchases::PurchaseLine& line, const QLocale& locale, bool narrow);
std::vector<BoxPtr> purchaseLineReceiptDetails(const purchases::PurchaseLine& line, const QLocale& locale,
                                               const DocumentContext& context);
PurchaseReceiptLineRow buildPurchaseReceiptLine(bool narrow, const DocumentContext& context, const QLocale& locale,
                                                const purchases::PurchaseLine& line, const QString& number,
                                                std::optional<double> contentWidth = std::nullopt);

using PurchaseReceiptPdf = RecordPdf<ThermalReceiptPdfBuilder, purchases::Purchase>;
template <>
layout::PdfDocument PurchaseReceiptPdf::build() const;

}  // namespace printing
