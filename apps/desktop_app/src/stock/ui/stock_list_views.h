#pragma once
// The views every stock list shows under its header: its table, or one of the two empty views (no
// records yet; none found by the search). The pages differ in their table's name, flexes and row
// actions, and the empty view's message.
#include "uikit/record_rows.h"
#include "uikit/tables.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace uikit {
class EmptyRecordsView;
class PageHeaderBar;
}

namespace stock {

struct StockListTable {
    QString name;  // the table's object name; empty: it has none
    std::vector<int> flexes;
    int actionColumn = 0;
    std::function<std::vector<uikit::RowActionItem>(int)> rowActions;
    // What the table takes before its keyboard navigation is enabled (the stock list's model).
    std::function<void(uikit::FlexTable&)> beforeNavigation{};
    std::optional<QString> emptyMessage{};  // the empty view's own text; the kit's when none
};

struct StockListViews {
    uikit::FlexTable* table = nullptr;
    uikit::EmptyRecordsView* empty = nullptr;
    uikit::EmptyRecordsView* emptySearching = nullptr;
};

// Adds the table and then the two empty views to `column`, each stretched, as children of `parent`.
StockListViews addStockListViews(QVBoxLayout* column, QWidget* parent, QStringList titles, const StockListTable& table);

// Shows the table, or the empty view that fits the search when there are no rows; none of them
// while `loading`.
void showStockRows(const StockListViews& views, bool none, bool isSearching, bool loading = false);

// Shows `records` in the table through `cell`, then the table or the empty view that fits.
template <typename Records, typename Cell>
void showStockRecords(const StockListViews& views, const Records& records, Cell cell, bool isSearching,
                      bool loading = false) {
    const bool none = uikit::setRecordRows(*views.table, records, std::move(cell)) == 0;
    showStockRows(views, none, isSearching, loading);
}

// The row's actions under `permission`; a press without the right shows the permission guard's
// alert over `page` while it is there.
std::vector<uikit::RowActionItem> guardedRowActions(QWidget* page, uikit::RowPermissions permission,
                                                    const uikit::RowActions& actions);

}  // namespace stock
