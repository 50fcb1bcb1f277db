#pragma once
// The engine and the database client wired to the application's generated schema: the sync
// schema of all tables, the ORM's create statements, and batch writes of typed column maps that
// pass the integrity check first (a refused row throws InvalidDataException and, since the batch
// has not run yet, nothing of it is written).
#include "database/engine/database_client.h"
#include "database/schema/column_map.h"
#include "database/schema/schema_model.h"

namespace database::engine {

// syncSchemaTables() as the engine's table description.
EngineSchema appEngineSchema();
// Version 1 and the CREATE TABLE IF NOT EXISTS text of every table of allTables(), in order.
OrmMigration appOrmMigration();

// Booleans bind as 1 and 0.
RowValues toRowValues(const ColumnMap& columns);

// Checked, defaulted insert (a missing "id" gets a new UUID).
void batchInsert(Batch& batch, const TableDef& table, const ColumnMap& values);
void batchInsertOrReplace(Batch& batch, const TableDef& table, const ColumnMap& values);
// Checked update of the given columns of the rows matching `where`.
void batchUpdate(Batch& batch, const TableDef& table, const ColumnMap& values, const QString& where,
                 const QVariantList& whereArgs);
// Checked replace of a whole row by its "id": columns it lacks go back to their default or null.
void batchReplace(Batch& batch, const TableDef& table, const ColumnMap& values);
void batchDeleteById(Batch& batch, const TableDef& table, const QString& id);
// batchUpdate of the row whose "id" is `id`.
void batchUpdateById(Batch& batch, const TableDef& table, const ColumnMap& values, const QString& id);
// The same two writes, each in a batch of its own.
void updateRowById(DatabaseClient& client, const TableDef& table, const ColumnMap& values, const QString& id);
void deleteRowById(DatabaseClient& client, const TableDef& table, const QString& id);

}  // namespace database::engine
