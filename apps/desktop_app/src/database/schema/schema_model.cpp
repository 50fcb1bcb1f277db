/*
 * Looks up tables and columns by SQL name with linear, case-sensitive scans, and gives the words
 * for column types.
 */
#include "database/schema/schema_model.h"

#include "uikit/enum_names.h"

#include <cstring>

namespace database {

const ColumnDef* TableDef::column(std::string_view columnName) const {
    for (const auto& c : columns)
        if (columnName == c.name) return &c;
    return nullptr;
}

int TableDef::columnIndex(std::string_view columnName) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columnName == columns[i].name) return int(i);
    return -1;
}

// The words follow the order of ColumnType, so a new or moved enumerator needs the same change
// here and in columnTypeName. Booleans share INTEGER, which is why RowReader::boolean accepts
// integers.
const char* sqlTypeName(ColumnType type) {
    return uikit::enumLiteral<ColumnType::Boolean>(type, {"TEXT", "INTEGER", "REAL", "INTEGER"}, "INTEGER");
}

const char* columnTypeName(ColumnType type) {
    return uikit::enumLiteral<ColumnType::Boolean>(type, {"text", "integer", "real", "boolean"}, "boolean");
}

const TableDef* findTable(std::string_view tableName) {
    for (const TableDef* t : allTables())
        if (tableName == t->name) return t;
    return nullptr;
}

}  // namespace database
