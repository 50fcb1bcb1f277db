#pragma once
// The database client answers rows of QVariants; the generated row mappers read ResultRows.
#include "database/engine/sqlite_connection.h"
#include "database/schema/row_support.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace database::engine {

// One ResultRow per result row, all sharing the result's labels. Integers, reals and texts keep
// their kind; NULL stays null; a blob is read as UTF-8 text.
std::vector<database::ResultRow> toResultRows(const database::engine::QueryResult& result);

// A column's value of a QueryResult, nothing for NULL (or a missing column).
std::optional<QString> optionalText(const QVariant& value);
std::optional<qint64> optionalInteger(const QVariant& value);
std::optional<double> optionalReal(const QVariant& value);

}  // namespace database::engine
