#pragma once
// One row of the stock-taking grid: the ledger's figures and what the user counted, and the rules
// that say whether the row differs from the ledger.
#include "stock/data/stock_ledger.h"

#include <QString>

#include <optional>

namespace stock {

enum class BulkStockAdjustmentSaveStatus { clean, saving, saved, failed };

struct BulkStockAdjustmentRow {
    StockLedgerRow ledger;
    QString physicalStockText{};  // empty: untouched
    std::optional<QString> note{};
    std::optional<QString> validationError{};
    BulkStockAdjustmentSaveStatus saveStatus = BulkStockAdjustmentSaveStatus::clean;
    std::optional<QString> saveError{};
    bool operator==(const BulkStockAdjustmentRow&) const = default;
};

// "Physical stock is required!", "Invalid quantity format", "Physical stock cannot be negative!" or none.
std::optional<QString> validatePhysicalStock(const QString& text);
// The typed count rounded to 2 places; none when it cannot be read.
std::optional<double> physicalStockOf(const BulkStockAdjustmentRow& row);
// The count (the ledger's stock when there is none) less the ledger's stock.
double rowDifference(const BulkStockAdjustmentRow& row);
// A readable count that differs from the ledger; a note alone never is.
bool isRowModified(const BulkStockAdjustmentRow& row);

}  // namespace stock
