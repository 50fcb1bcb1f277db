#pragma once
// What the purchase print layouts take from purchasing: a line's serial numbers as one text, and
// the lines in product-name order.
#include "purchases/data/purchase_models.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace purchases {

// The texts joined with ", " ("" for none).
QString joinTextsWithComma(const QStringList& texts);
// A copy ordered by product name; a line without a product keeps its place relative to the others.
std::vector<PurchaseLine> sortPurchaseLinesByProductName(const std::vector<PurchaseLine>& lines);

}  // namespace purchases
