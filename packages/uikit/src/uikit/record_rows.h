#pragma once
// A table over the records its page holds: the records it shows, and each row's actions made
// from its record.
#include "uikit/headers.h"
#include "uikit/list_page.h"
#include "uikit/tables.h"

#include <memory>
#include <utility>
#include <vector>

namespace uikit {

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
