#pragma once
// The database client answers rows of QVariants; the generated row mappers read ResultRows.
#include "database/engine/sqlite_connection.h"
#include "database/schema/row_support.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace database::engine {

// One ResultRow per result row, all sharing the result's labels. Integers, reals and texts keep
// their kind; NULL stays null; a blob is read as UTF-8 text.
std::vector<database::ResultRow> toResultRows(const database::engine::QueryResult& result);

// Each row of `result` read by `read` (a function of a ResultRow), in a List (QList or
// std::vector) in the result's order.
template <template <typename...> class List, typename Read>
auto readRows(const database::engine::QueryResult& result, Read read) {
    using Record = std::decay_t<decltype(read(std::declval<const database::ResultRow&>()))>;
    List<Record> records;
    records.reserve(result.size());
    for (const database::ResultRow& row : toResultRows(result)) records.push_back(read(row));
    return records;
}

// Each row of `result` as `Table` maps it, made a record by `convert`, in a List in the result's order.
template <template <typename...> class List, typename Table, typename Convert>
auto mappedRows(const database::engine::QueryResult& result, Convert convert) {
    return readRows<List>(result, [&convert](const database::ResultRow& row) { return convert(Table().mapRow(row)); });
}

// A column's value of a QueryResult, nothing for NULL (or a missing column).
std::optional<QString> optionalText(const QVariant& value);
std::optional<qint64> optionalInteger(const QVariant& value);
std::optional<double> optionalReal(const QVariant& value);

}  // namespace database::engine
