#pragma once
// Seeds rows through the generated row classes: one checked batch, the same path a repository's
// write takes (integrity check, defaults, upload queue), never a hand-written INSERT.
#include "database/engine/app_database.h"
#include "database/engine/database_client.h"

#include <vector>

// The four stamp fields that open most rows' designated initialisers:
// `XTableData({SEEDED_ROW_STAMP(id, author, createdAt, business), .name = n})`.
#define SEEDED_ROW_STAMP(rowId, author, created, business) \
    .id = rowId, .createdBy = author, .createdAt = created, .businessId = business

namespace testing_support {

// Each row a generated `…TableData`; all of them written in one batch.
template <typename... Rows>
void seedRows(database::engine::DatabaseClient& client, const Rows&... rows) {
    client.batch([&](database::engine::Batch& batch) {
        (database::engine::batchInsertOrReplace(batch, Rows::definition(), rows.toColumns(false)), ...);
    });
}

template <typename Row>
void seedRows(database::engine::DatabaseClient& client, const std::vector<Row>& rows) {
    client.batch([&](database::engine::Batch& batch) {
        for (const Row& row : rows)
            database::engine::batchInsertOrReplace(batch, Row::definition(), row.toColumns(false));
    });
}

}  // namespace testing_support
