/*
 * Completes a row's values from the table definition; both functions walk the table's columns, so
 * the output has their order and a name unknown to the table is dropped.
 */
#include "database/schema/write_columns.h"

namespace database {
namespace {

// Anything but True becomes false, None too, so callers rule out None first.
SqlValue constantDefault(const ColumnDef& column) { return column.constantDefault == ConstantDefault::True; }

}  // namespace

ColumnMap insertColumns(const TableDef& table, const ColumnMap& values, const std::function<QString()>& makeUuid) {
    ColumnMap out;
    for (const auto& column : table.columns) {
        const QString name = QString::fromUtf8(column.name);
        if (const SqlValue* value = values.find(name))
            out.insert(name, *value);
        else if (column.clientDefault == ClientDefault::Uuid)
            out.insert(name, makeUuid());
        else if (column.constantDefault != ConstantDefault::None)
            out.insert(name, constantDefault(column));
    }
    return out;
}

// Client defaults are not consulted: a missing UUID column without a constant default becomes
// null, not a new id.
ColumnMap replaceColumns(const TableDef& table, const ColumnMap& values) {
    ColumnMap out;
    for (const auto& column : table.columns) {
        const QString name = QString::fromUtf8(column.name);
        if (const SqlValue* value = values.find(name))
            out.insert(name, *value);
        else if (column.constantDefault != ConstantDefault::None)
            out.insert(name, constantDefault(column));
        else
            out.insert(name, SqlValue());
    }
    return out;
}

}  // namespace database
