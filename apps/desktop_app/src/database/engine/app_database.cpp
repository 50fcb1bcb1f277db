/*
 * Joins the app's table definitions to the database engine. One half builds the engine's schema
 * from the synced table list plus the derived figure tables, and the migration that creates the
 * ORM's own tables. The other half queues row writes: values pass the integrity check, are
 * completed with further columns where the kind of write needs it, become variants and then go
 * into the batch. The check comes before the batch call, so a write it rejects by throwing is
 * never queued.
 */
#include "database/engine/app_database.h"

#include "database/engine/party_figures.h"
#include "database/engine/party_report_figures.h"
#include "database/engine/pending_stock.h"
#include "database/engine/stock_figures.h"
#include "database/engine/voucher_figures.h"
#include "database/engine/report_figures.h"
#include "database/engine/item_figures.h"

#include "database/schema/integrity.h"
#include "database/schema/sync_schema.h"
#include "database/schema/write_columns.h"

#include <QUuid>

namespace database::engine {

namespace {

// A type name other than "integer" or "real" falls back to text.
ColumnType engineType(const char* syncType) {
    const QString type = QString::fromLatin1(syncType);
    if (type == QLatin1String("integer")) return ColumnType::Integer;
    if (type == QLatin1String("real")) return ColumnType::Real;
    return ColumnType::Text;
}

QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Booleans become the integers 1 and 0, and a null becomes an invalid QVariant.
QVariant toVariant(const SqlValue& value) {
    switch (value.kind()) {
        case SqlValue::Kind::Null:
            return {};
        case SqlValue::Kind::Boolean:
            return QVariant(qint64(value.toBool() ? 1 : 0));
        case SqlValue::Kind::Integer:
            return QVariant(value.toInteger());
        case SqlValue::Kind::Real:
            return QVariant(value.toReal());
        case SqlValue::Kind::Text:
            return QVariant(value.toText());
    }
    return {};
}

}  // namespace

EngineSchema appEngineSchema() {
    EngineSchema schema;
    for (const SyncTable& t : syncSchemaTables()) {
        EngineTable table;
        table.name = QString::fromUtf8(t.name);
        table.localOnly = t.localOnly;
        // Current stock counts a pending stock-row edit by its difference from the previous values.
        // A voucher deleted while it waits keeps its type in "old", so its lines can be given back.
        table.includeOld =
            table.name == QLatin1String("transaction_detail") || table.name == QLatin1String("transaction");
        // Only the name and the mapped type of a column are carried over to the engine.
        for (const SyncColumn& c : t.columns) table.columns.push_back({QString::fromUtf8(c.name), engineType(c.type)});
        // What the pickers search by typed text.
        if (table.name == QLatin1String("products"))
            table.searchColumns = {QStringLiteral("name"), QStringLiteral("barcode")};
        else if (table.name == QLatin1String("parties"))
            table.searchColumns = {QStringLiteral("name"), QStringLiteral("phone")};
        else if (table.name == QLatin1String("sales"))
            table.searchColumns = {QStringLiteral("invoice_no")};
        else if (table.name == QLatin1String("sale_product_serial"))
            table.searchColumns = {QStringLiteral("serial_no")};
        // Column order is kept, since it decides which lookups a composite index can serve.
        for (const SyncIndex& i : t.indexes) {
            EngineIndex index{QString::fromUtf8(i.name), {}};
            for (const char* column : i.columns) index.columns << QString::fromUtf8(column);
            table.indexes.push_back(std::move(index));
        }
        // The table is moved away here, so every change to it has to come before this line.
        schema.push_back(std::move(table));
    }
    // The dashboard's per-product figures, kept by triggers on their synced tables.
    for (EngineTable& table : stockFigureTables()) schema.push_back(std::move(table));
    // The per-voucher line totals of the year-long reports.
    for (EngineTable& table : voucherFigureTables()) schema.push_back(std::move(table));
    // The dashboard's per-party balances.
    for (EngineTable& table : partyFigureTables()) schema.push_back(std::move(table));
    // The per-money-row stock totals of the year-long reports.
    for (EngineTable& table : reportFigureTables()) schema.push_back(std::move(table));
    // The party reports' figures per party and day.
    for (EngineTable& table : partyReportFigureTables()) schema.push_back(std::move(table));
    // The per-product and day figures of the item-wise reports.
    for (EngineTable& table : itemFigureTables()) schema.push_back(std::move(table));
    // The stock waiting in the upload queue, kept by triggers on the queue.
    schema.push_back(pendingStockTable());
    return schema;
}

// The statements keep the order of allTables().
OrmMigration appOrmMigration() {
    OrmMigration migration;
    migration.schemaVersion = 1;
    for (const TableDef* t : allTables()) migration.createStatements.push_back(QString::fromUtf8(t->createSql));
    return migration;
}

// Keeps the map's iteration order, so names and values stay paired in the statement.
RowValues toRowValues(const ColumnMap& columns) {
    RowValues values;
    values.reserve(size_t(columns.size()));
    for (const auto& [name, value] : columns) values.emplace_back(name, toVariant(value));
    return values;
}

void batchInsert(Batch& batch, const TableDef& table, const ColumnMap& values) {
    // The flag is true for the two inserting writes and false for batchUpdate and batchReplace.
    // The row text is passed as a callable, so it is built only if the check asks for it. The
    // check sees the caller's values, before insertColumns works on them.
    ensureIntegrity(table, values, true, [&] { return rowTextOf(table, values); });
    batch.insert(QString::fromUtf8(table.name), toRowValues(insertColumns(table, values, newUuid)));
}

void batchInsertOrReplace(Batch& batch, const TableDef& table, const ColumnMap& values) {
    ensureIntegrity(table, values, true, [&] { return rowTextOf(table, values); });
    // Same preparation as batchInsert; only the batch operation differs.
    batch.insertOrReplace(QString::fromUtf8(table.name), toRowValues(insertColumns(table, values, newUuid)));
}

// Writes just the columns given, without completing them as the inserts do. The where text takes
// its values through ? placeholders, matched in order by whereArgs.
void batchUpdate(Batch& batch, const TableDef& table, const ColumnMap& values, const QString& where,
                 const QVariantList& whereArgs) {
    ensureIntegrity(table, values, false, [&] { return rowTextOf(table, values); });
    batch.update(QString::fromUtf8(table.name), toRowValues(values), where, whereArgs);
}

void batchReplace(Batch& batch, const TableDef& table, const ColumnMap& values) {
    ensureIntegrity(table, values, false, [&] { return rowTextOf(table, values); });
    const SqlValue* id = values.find(QStringLiteral("id"));
    // The id picks the row to overwrite, so a missing, null or non-text id stops the call before
    // anything is queued.
    if (!id || id->kind() != SqlValue::Kind::Text) {
        throw core::StateError(QStringLiteral("A replaced row needs its id."));
    }
    ColumnMap all = replaceColumns(table, values);
    RowValues rowValues;
    for (const auto& [name, value] : all) {
        // The id is left out of the assignments because it already serves as the condition. The
        // row is overwritten by an update, so when no row has this id, none is created.
        if (name != QLatin1String("id")) rowValues.emplace_back(name, toVariant(value));
    }
    batch.update(QString::fromUtf8(table.name), rowValues, QStringLiteral("\"id\" = ?"), {id->toText()});
}

// No integrity check runs here, as there are no values to examine.
void batchDeleteById(Batch& batch, const TableDef& table, const QString& id) {
    batch.deleteWhere(QString::fromUtf8(table.name), QStringLiteral("\"id\" = ?"), {id});
}

// Goes through batchUpdate, so the integrity check applies here too.
void batchUpdateById(Batch& batch, const TableDef& table, const ColumnMap& values, const QString& id) {
    batchUpdate(batch, table, values, QStringLiteral("\"id\" = ?"), {id});
}

// Opens a batch of its own for this single write. Writes that belong together should use the batch
// functions inside one shared batch instead. The lambda captures by reference, so it must not
// outlive this call.
void updateRowById(DatabaseClient& client, const TableDef& table, const ColumnMap& values, const QString& id) {
    client.batch([&](Batch& batch) { batchUpdateById(batch, table, values, id); });
}

void deleteRowById(DatabaseClient& client, const TableDef& table, const QString& id) {
    client.batch([&](Batch& batch) { batchDeleteById(batch, table, id); });
}

}  // namespace database::engine
