/*
 * Finds sync tables and their columns by exact name, scanning in order; an unknown name gives
 * nullptr, while a null name is not allowed.
 */
#include "database/schema/sync_schema.h"

#include <cstring>

namespace database {

const SyncColumn* SyncTable::column(const char* columnName) const {
    for (const auto& c : columns)
        if (std::strcmp(c.name, columnName) == 0) return &c;
    return nullptr;
}

const SyncTable* findSyncTable(const char* tableName) {
    for (const auto& t : syncSchemaTables())
        if (std::strcmp(t.name, tableName) == 0) return &t;
    return nullptr;
}

}  // namespace database
