#include "purchases/data/purchase_print.h"

#include <algorithm>

namespace purchases {

QString joinTextsWithComma(const QStringList& texts) { return texts.join(QStringLiteral(", ")); }

std::vector<PurchaseLine> sortPurchaseLinesByProductName(const std::vector<PurchaseLine>& lines) {
    // Lines without a product are ordered after the named ones, in their own order: a strict weak
    // order, so the sort never misbehaves.
    std::vector<PurchaseLine> sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end(), [](const PurchaseLine& a, const PurchaseLine& b) {
        if (!a.product || !b.product) return a.product.has_value() && !b.product.has_value();
        return a.product->name < b.product->name;
    });
    return sorted;
}

}  // namespace purchases
