#pragma once
// What the purchase print layouts take from purchasing: the content width of the page invoice,
// a line's serial numbers as one text, and the lines in product-name order.
#include "printing/data/invoice_page_formats.h"
#include "purchases/data/purchase_models.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace purchases {

// A PDF page format in points: the printing one.
using PageFormat = printing::PdfPageFormat;

// 148 × 210 mm with 17 pt margins.
inline constexpr const PageFormat& kA5InvoiceFormat = printing::kA5InvoiceFormat;

// 379.5275590551181 (the A5 width less 40) for the A5 invoice format, else 527.
double purchaseInvoicePdfContentWidth(const PageFormat& format);
// The texts joined with ", " ("" for none).
QString joinTextsWithComma(const QStringList& texts);
// A copy ordered by product name; a line without a product keeps its place relative to the others.
std::vector<PurchaseLine> sortPurchaseLinesByProductName(const std::vector<PurchaseLine>& lines);

}  // namespace purchases
