#pragma once
// The write that a party and a payment share: the record's row inserted or replaced together
// with its optional money row, in one batch.
#include "books/data/voucher_ledger.h"
#include "database/engine/database_client.h"
#include "database/schema/column_map.h"
#include "database/schema/schema_model.h"

#include <optional>

namespace parties {

// The money row is converted (and so checked) before anything is written.
void insertRecordWithMoney(database::engine::DatabaseClient& client, const database::TableDef& table,
                           const database::ColumnMap& record, const std::optional<books::VoucherTransaction>& money);

}  // namespace parties
