#pragma once
// What the purchase print layouts take from purchasing: the content width of the page invoice,
// a line's serial numbers as one text, and the lines in product-name order.
#include "purchases/data/purchase_models.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace purchases {

// A PDF page format in points.
struct PageFormat {
    double width = 0;
    double height = 0;
    double marginTop = 0;
    double marginBottom = 0;
    double marginLeft = 0;
    double marginRight = 0;
    bool operator==(const PageFormat&) const = default;
};

// 148 × 210 mm with 17 pt margins.
inline constexpr PageFormat kA5InvoiceFormat{419.5275590551181, 595.275590551181, 17, 17, 17, 17};

// 379.5275590551181 (the A5 width less 40) for the A5 invoice format, else 527.
double purchaseInvoicePdfContentWidth(const PageFormat& format);
// The texts joined with ", " ("" for none).
QString joinTextsWithComma(const QStringList& texts);
// A copy ordered by product name; a line without a product keeps its place relative to the others.
std::vector<PurchaseLine> sortPurchaseLinesByProductName(const std::vector<PurchaseLine>& lines);

}  // namespace purchases
