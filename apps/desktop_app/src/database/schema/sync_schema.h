#pragma once
// The schema handed to the sync engine: every synced table with its columns (never "id",
// which the engine adds as text) and its indexes (one or more columns each), in the engine's order.
#include <vector>

namespace database {

struct TableDef;

struct SyncColumn {
    const char* name;
    const char* type;  // "text", "integer" or "real"
};

struct SyncIndex {
    const char* name;                  // unique only together with its table
    std::vector<const char*> columns;  // the key in order; the first decides which searches it serves
    bool ascending;
};

struct SyncTable {
    const char* name;
    std::vector<SyncColumn> columns;
    std::vector<SyncIndex> indexes;
    bool localOnly = false;  // true only for "attachments_queue"
    bool insertOnly = false;
    bool ignoreEmptyUpdates = false;
    bool trackMetadata = false;
    const char* viewName = nullptr;      // no table is seen under another name
    const TableDef* ormTable = nullptr;  // nullptr for a table the ORM does not know

    const SyncColumn* column(const char* columnName) const;
};

// The schema constant, built once.
const std::vector<SyncTable>& syncSchemaTables();
const SyncTable* findSyncTable(const char* tableName);

}  // namespace database
