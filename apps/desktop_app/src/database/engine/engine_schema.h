#pragma once
// What the sync engine is told about the tables: each table's columns (never "id", which every
// table gets as its text key) with their sync types, its single-column indexes and whether it is
// local-only. The engine keeps each table in an internal table "ps_data__<name>" (local-only:
// "ps_data_local__<name>") and shows it as a view under its own name whose INSTEAD OF triggers
// write the internal table and, for synced tables, the upload queue "ps_crud".
#include <QString>
#include <QStringList>

#include <vector>

namespace database::engine {

enum class ColumnType { Text, Integer, Real };

struct EngineColumn {
    QString name;
    ColumnType type = ColumnType::Text;
};

struct EngineIndex {
    QString name;    // unique only together with its table
    QString column;  // ascending
};

struct EngineTable {
    QString name;
    std::vector<EngineColumn> columns;
    std::vector<EngineIndex> indexes;
    bool localOnly = false;

    QString internalName() const;
    const EngineColumn* column(const QString& columnName) const;
};

using EngineSchema = std::vector<EngineTable>;

QString columnTypeSql(ColumnType type);  // "TEXT", "INTEGER", "REAL"

// Every statement that makes the schema's tables, indexes, views and triggers on a database,
// in order; safe to run again (internal tables and indexes are kept, views and triggers remade).
QStringList schemaStatements(const EngineSchema& schema);
// The table a name reported by SQLite stands for: "ps_data__t" and "ps_data_local__t" -> "t";
// other names unchanged.
QString publicTableName(const QString& sqliteName);

}  // namespace database::engine
