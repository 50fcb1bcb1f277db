#pragma once
// A table's rows from a list of records, each keyed by its id: the records copied once for the
// table, and its keyboard navigation told how many rows there are.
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

}  // namespace uikit
