/*
 * Turns the description of the tables into the texts that make and feed them: CREATE statements
 * for tables and indexes, the full-text search indexes with their triggers, and the JSON that
 * tells the sync side how to write each synced table. An EngineTable's flags steer what is made:
 * localOnly keeps it out of the JSON, and derived or queued keeps it out of schemaStatements.
 * Nothing is run here; the callers get strings and have to run them in the order given. The tables
 * must exist before their search statements, and those before the fill statements.
 */
#include "database/engine/engine_schema.h"

#include <algorithm>

#include "database/engine/sqlite_connection.h"
#include "uikit/enum_names.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace database::engine {

namespace {

QJsonObject rawTableObject(const EngineTable& table) {
    const QString quoted = quoteIdentifier(table.name);
    QStringList names{QStringLiteral("\"id\"")};
    QStringList marks{QStringLiteral("?1")};
    QStringList sets;
    QJsonArray params{QStringLiteral("Id")};
    // Parameter 1 is the id, so columns count from 2, and params has to follow the same order. A
    // table "t" with one column "name" gives INSERT INTO "t" ("id", "name") VALUES (?1, ?2) ON
    // CONFLICT ("id") DO UPDATE SET "name" = ?2. The numbered marks let the update part use the
    // same value again without binding it twice.
    int index = 2;
    for (const EngineColumn& c : table.columns) {
        const QString col = quoteIdentifier(c.name);
        names << col;
        marks << QStringLiteral("?%1").arg(index);
        sets << QStringLiteral("%1 = ?%2").arg(col).arg(index);
        params.append(QJsonObject{{QStringLiteral("Column"), c.name}});
        ++index;
    }
    // An upsert, so that a downloaded row never fires delete triggers (recursive triggers are on).
    QString putSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(quoted, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // A table with the id alone has nothing to set, and DO UPDATE SET needs at least one
    // assignment.
    putSql += sets.isEmpty() ? QStringLiteral(" ON CONFLICT (\"id\") DO NOTHING")
                             : QStringLiteral(" ON CONFLICT (\"id\") DO UPDATE SET ") + sets.join(QStringLiteral(", "));
    QJsonObject object{
        {QStringLiteral("name"), table.name},
        {QStringLiteral("table_name"), table.name},
        {QStringLiteral("put"), QJsonObject{{QStringLiteral("sql"), putSql}, {QStringLiteral("params"), params}}},
        {QStringLiteral("delete"),
         QJsonObject{{QStringLiteral("sql"), QStringLiteral("DELETE FROM %1 WHERE \"id\" = ?").arg(quoted)},
                     {QStringLiteral("params"), QJsonArray{QStringLiteral("Id")}}}},
        {QStringLiteral("clear"), QStringLiteral("DELETE FROM %1").arg(quoted)},
    };
    if (table.includeOld) object.insert(QStringLiteral("include_old"), true);
    return object;
}

}  // namespace

// The pointer goes into this table's own list and holds only while that list is unchanged. The id
// is not among the columns, as schemaStatements adds it by itself, so asking for "id" gives null.
const EngineColumn* EngineTable::column(const QString& columnName) const {
    for (const EngineColumn& c : columns)
        if (c.name == columnName) return &c;
    return nullptr;
}

namespace {

EngineTable localTable(const QString& name) {
    EngineTable table;
    table.name = name;
    table.localOnly = true;
    return table;
}

}  // namespace

// Local only, so rawSchemaJson leaves it out, and skipped by schemaStatements because derived is
// set. Its columns stay unlisted here; the figures' own create statements define them.
EngineTable derivedEngineTable(const QString& name, DerivedFigures figures) {
    EngineTable table = localTable(name);
    table.derived = std::move(figures);
    return table;
}

EngineTable queuedEngineTable(const QString& name, QueueFigures figures) {
    EngineTable table = localTable(name);
    table.queued = std::move(figures);
    return table;
}

QString columnTypeSql(ColumnType type) {
    return uikit::enumName<ColumnType::Real>(type, {"TEXT", "INTEGER", "REAL"}, QStringLiteral("TEXT"));
}

QStringList schemaStatements(const EngineSchema& schema) {
    QStringList out;
    for (const EngineTable& table : schema) {
        if (table.derived || table.queued) continue;  // made by derived_tables.h, queue_figures.h
        const QString quoted = quoteIdentifier(table.name);
        QStringList columnDefs{QStringLiteral("\"id\" TEXT PRIMARY KEY NOT NULL")};
        for (const EngineColumn& c : table.columns)
            columnDefs << quoteIdentifier(c.name) + QLatin1Char(' ') + columnTypeSql(c.type);
        // IF NOT EXISTS lets the list run on each start, but an existing table is left as it is: a
        // column added to the schema does not reach it through this statement.
        out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(quoted, columnDefs.join(QStringLiteral(", ")));
        for (const EngineIndex& index : table.indexes) {
            QStringList key;
            for (const QString& column : index.columns) key << quoteIdentifier(column);
            // Index names are shared by the whole database, so the table's name goes in front:
            // index "code" of table "item" becomes "item__code".
            out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                       .arg(quoteIdentifier(table.name + QStringLiteral("__") + index.name), quoted,
                            key.join(QStringLiteral(", ")));
        }
    }
    return out;
}

QString searchTableName(const EngineTable& table) { return table.name + QStringLiteral("_search"); }
QString shortSearchTableName(const EngineTable& table) { return table.name + QStringLiteral("_short"); }
QString searchKeyIndexName(const EngineTable& table) { return table.name + QStringLiteral("_search_key"); }

// The search tables carry the rowid of the row they index, which is how a hit leads back to its
// row and how the triggers find the entry to remove. Any change that gives rows other rowids
// therefore needs both indexes filled again. A table without search columns gets no statements.
QStringList searchIndexStatements(const EngineTable& table) {
    if (table.searchColumns.isEmpty()) return {};
    const QString quoted = quoteIdentifier(table.name);
    const QString search = quoteIdentifier(searchTableName(table));
    QStringList columns, newValues;
    for (const QString& c : table.searchColumns) {
        columns << quoteIdentifier(c);
        newValues << QStringLiteral("new.") + quoteIdentifier(c);
    }
    const QString columnList = columns.join(QStringLiteral(", "));
    const QString shortSearch = quoteIdentifier(shortSearchTableName(table));
    QString insertNew, deleteOld;
    // Both indexes are written by the same triggers, so they hold the same rows.
    for (const QString& index : {search, shortSearch}) {
        insertNew += QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.rowid, %3);")
                         .arg(index, columnList, newValues.join(QStringLiteral(", ")));
        deleteOld += QStringLiteral("DELETE FROM %1 WHERE rowid = old.rowid;").arg(index);
    }
    auto trigger = [&](const char* suffix) { return quoteIdentifier(searchTableName(table) + QLatin1String(suffix)); };
    // The 'short_grams' tokenizer is not one of FTS5's own, so it has to be registered on the
    // connection before these statements run and before any write that sets the triggers off. The
    // update trigger names the search columns, so an update that sets none of them leaves the
    // indexes alone; otherwise the old entry is deleted before the new one goes in under the same
    // rowid.
    QStringList statements{
        // Case-insensitive trigrams: any part of three characters or more is found through the index.
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5(%2, tokenize = 'trigram')")
            .arg(search, columnList),
        // Parts of one and two characters, for the texts too short for trigrams; which rows hold
        // one, not where (detail = column).
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5(%2, tokenize = 'short_grams', detail = column)")
            .arg(shortSearch, columnList),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 BEGIN %3 END")
            .arg(trigger("_insert"), quoted, insertNew),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 BEGIN %4 %5 END")
            .arg(trigger("_update"), columnList, quoted, deleteOld, insertNew),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 BEGIN %3 END")
            .arg(trigger("_delete"), quoted, deleteOld),
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (lower(%3))")
            .arg(quoteIdentifier(searchKeyIndexName(table)), quoted, columns.front()),
    };
    // The first column in its own order, for the first keystrokes' prefixes, unless the table has it.
    const bool ordered = std::any_of(table.indexes.begin(), table.indexes.end(), [&](const EngineIndex& index) {
        // Only an index on exactly this one column counts. With the first search column "name", an
        // index on ("name", "code") does not match, and the extra index is still made.
        return index.columns == QStringList{table.searchColumns.front()};
    });
    if (!ordered)
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                          .arg(quoteIdentifier(searchTableName(table) + QStringLiteral("_order")), quoted,
                               columns.front());
    return statements;
}

// Meant for an empty index: a rowid that is already there makes the insert fail. The table needs
// at least one search column, or the column list would end in a bare comma and not parse.
QString searchIndexFillStatement(const EngineTable& table) {
    QStringList columns;
    for (const QString& c : table.searchColumns) columns << quoteIdentifier(c);
    return QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3")
        .arg(quoteIdentifier(searchTableName(table)), columns.join(QStringLiteral(", ")), quoteIdentifier(table.name));
}

// The same for the short index, which has to be filled as well, since the triggers only cover rows
// written after they were made.
QString shortSearchFillStatement(const EngineTable& table) {
    QStringList columns;
    for (const QString& c : table.searchColumns) columns << quoteIdentifier(c);
    return QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3")
        .arg(quoteIdentifier(shortSearchTableName(table)), columns.join(QStringLiteral(", ")),
             quoteIdentifier(table.name));
}

QString rawTableJson(const EngineTable& table) {
    return QString::fromUtf8(QJsonDocument(rawTableObject(table)).toJson(QJsonDocument::Compact));
}

// Every synced table goes under raw_tables with its own SQL, and the list "tables" is sent empty.
// Local tables, the derived and queued ones among them, are left out, so the sync side is given no
// statements for them.
QString rawSchemaJson(const EngineSchema& schema) {
    QJsonArray raw;
    for (const EngineTable& table : schema)
        if (!table.localOnly) raw.append(rawTableObject(table));
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("tables"), QJsonArray()}, {QStringLiteral("raw_tables"), raw}})
            .toJson(QJsonDocument::Compact));
}

// Write type "INSERT" and table "item" give "ps_crud_insert_item". The type is put in lower case,
// so callers may pass it in either case and get the same name.
QString crudTriggerName(const EngineTable& table, const QString& writeType) {
    return QStringLiteral("ps_crud_") + writeType.toLower() + QLatin1Char('_') + table.name;
}

}  // namespace database::engine
