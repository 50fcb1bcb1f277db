#pragma once
// The insert step the record repositories share: a new row is checked, then written in one batch
// unless a row with its id is there.
#include "database/engine/app_database.h"
#include "database/engine/database_client.h"
#include "database/schema/integrity.h"
#include "database/schema/write_columns.h"

#include <QString>

#include <functional>

namespace database::engine {

// Key columns the row leaves empty get an id from `makeUuid`.
template <typename Row>
void insertCheckedRow(DatabaseClient& database, const TableDef& table, const QString& tableName, const Row& row,
                      const std::function<QString()>& makeUuid) {
    const ColumnMap columns = row.toColumns(true);
    ensureIntegrity(table, columns, true, row.toString());
    database.batch([&](Batch& batch) {
        batch.insertOrIgnore(tableName, toRowValues(insertColumns(table, columns, makeUuid)));
    });
}

// The same, into the table that `table` names.
template <typename Row>
void insertCheckedRow(DatabaseClient& database, const TableDef& table, const Row& row,
                      const std::function<QString()>& makeUuid) {
    insertCheckedRow(database, table, QString::fromUtf8(table.name), row, makeUuid);
}

}  // namespace database::engine
