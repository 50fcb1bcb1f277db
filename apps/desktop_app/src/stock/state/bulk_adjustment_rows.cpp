/*
 * Checks the typed count of a stock-taking row and compares it with the ledger; rowDifference and
 * isRowModified both read the count through physicalStockOf, so they see the same rounded figure.
 */
#include "stock/state/bulk_adjustment_rows.h"

#include "uikit/number_format.h"

namespace stock {

std::optional<QString> validatePhysicalStock(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("Physical stock is required!");
    const auto value = uikit::parseAmountText(trimmed, 2);
    if (!value) return QStringLiteral("Invalid quantity format");
    if (*value < 0) return QStringLiteral("Physical stock cannot be negative!");
    return std::nullopt;
}

std::optional<double> physicalStockOf(const BulkStockAdjustmentRow& row) {
    const auto value = uikit::parseAmountText(row.physicalStockText.trimmed(), 2);
    if (!value) return std::nullopt;
    return uikit::roundHalfAwayFromZero(*value, 2);
}

// With 10 in the ledger, a count of 7.5 gives -2.5; unreadable text falls back to 10 and gives 0.
double rowDifference(const BulkStockAdjustmentRow& row) {
    return physicalStockOf(row).value_or(row.ledger.currentStock) - row.ledger.currentStock;
}

bool isRowModified(const BulkStockAdjustmentRow& row) {
    return physicalStockOf(row).has_value() && rowDifference(row) != 0;
}

}  // namespace stock
