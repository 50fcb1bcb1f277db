#pragma once
// Tables over lists of records: the records copied once for the table, each row's identity, and
// each row's actions made from its record.
#include "uikit/headers.h"
#include "uikit/list_page.h"
#include "uikit/tables.h"

#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace uikit {

// Shows `records` in `table` through `cell(record, row, column)`; answers how many rows it shows.
template <typename Records, typename Cell>
int setRecordRows(FlexTable& table, const Records& records, Cell cell) {
    using Record = std::decay_t<decltype(*std::begin(records))>;
    auto items = std::make_shared<const std::vector<Record>>(std::begin(records), std::end(records));
    table.setSource(tableRowSource(items, std::move(cell), [](const Record& r) { return r.id; }));
    table.navigation().setRowCount(int(items->size()));
    return int(items->size());
}

// The row actions in `column`: `actionsOf` makes a row's actions from its record of `items` (as
// the page holds them when the row is pressed), every right on (the page checks the real
// permission itself); a row past the records has none.
template <typename T, typename ActionsOf>
void setRecordRowActions(FlexTable* table, int column, const std::shared_ptr<const std::vector<T>>& items,
                         ActionsOf actionsOf) {
    table->setRowActions(column, [&items, actionsOf](int row) {
        if (row < 0 || row >= int(items->size())) return std::vector<RowActionItem>{};
        return listRowActionItems(actionsOf((*items)[size_t(row)]));
    });
}

// Holds `records` in `items` and shows them in the table: each row's cells by `cell`, its
// identity by `key`.
template <typename T, typename Cell, typename Key>
void showRecords(FlexTable* table, std::shared_ptr<const std::vector<T>>& items, const std::vector<T>& records,
                 Cell cell, Key key) {
    items = std::make_shared<const std::vector<T>>(records);
    table->setSource(tableRowSource(items, std::move(cell), std::move(key)));
}

}  // namespace uikit
