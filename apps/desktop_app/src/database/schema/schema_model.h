#pragma once
// Descriptors of the local tables and their columns. The generator fills them from
// tables.schema; the rest of the database layer reads them and never names a column
// that is not in them.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace database {

enum class ColumnType : std::uint8_t { Text, Integer, Real, Boolean };

enum class ClientDefault : std::uint8_t { None, Uuid };

enum class ConstantDefault : std::int8_t { None = -1, False = 0, True = 1 };

struct ColumnDef {
    const char* name;       // SQL name, snake_case
    const char* fieldName;  // row field name, camelCase or its exception
    ColumnType type;
    bool nullable;
    const char* constraint;  // "REFERENCES ..." or the boolean CHECK; "" when none
    const char* references;  // referenced table; "" when none
    ClientDefault clientDefault;
    ConstantDefault constantDefault;
    bool secret;  // masked in every text form

    // An insert must set it: not nullable and without any default.
    constexpr bool required() const {
        return !nullable && clientDefault == ClientDefault::None && constantDefault == ConstantDefault::None;
    }
    constexpr bool hasReference() const { return references[0] != '\0'; }
};

struct TableDef {
    const char* name;  // SQL name
    const char* tableClass;
    const char* rowClass;
    std::span<const ColumnDef> columns;  // column order: DDL, fields, JSON, column maps
    const char* createSql;               // CREATE TABLE IF NOT EXISTS ... under the table's own name
    int ormPosition;                     // 1-based place in allTables()
    int syncPosition;                    // 1-based place in syncSchemaTables()
    bool validated;                      // has an integrity check
    bool localOnly;                      // never uploaded
    bool hasCompanion;
    bool aliasable;

    const ColumnDef* column(std::string_view columnName) const;
    int columnIndex(std::string_view columnName) const;  // -1 when absent
};

// SQL type word of a column type ("TEXT", "INTEGER", "REAL"; booleans are INTEGER).
const char* sqlTypeName(ColumnType type);
// Lower-case kind word ("text", "integer", "real", "boolean").
const char* columnTypeName(ColumnType type);

// The 72 tables in the order they are created on a new database.
const std::vector<const TableDef*>& allTables();
// A table by its SQL name; nullptr for an unknown name.
const TableDef* findTable(std::string_view tableName);

}  // namespace database
