#pragma once
// The columns a write sends, after its row passed the integrity check.
#include "database/schema/column_map.h"
#include "database/schema/schema_model.h"

#include <QString>
#include <functional>

namespace database {

// Insert: in column order, the row's value; else a fresh value of the client default (a new
// UUID); else the constant default, written by us because the synced tables hold no SQL
// defaults; else the column is left out.
ColumnMap insertColumns(const TableDef& table, const ColumnMap& values, const std::function<QString()>& makeUuid);

// Replace of a whole row: every column in column order; one the row lacks is set back to its
// constant default, else to null.
ColumnMap replaceColumns(const TableDef& table, const ColumnMap& values);

}  // namespace database
