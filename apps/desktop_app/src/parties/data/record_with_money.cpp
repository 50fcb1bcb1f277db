/*
 * Converts the optional money row ahead of the batch, so a throwing conversion leaves the record
 * unwritten too.
 */
#include "parties/data/record_with_money.h"

#include "database/engine/app_database.h"
#include "database/generated/schema_tables.h"

namespace parties {

void insertRecordWithMoney(database::engine::DatabaseClient& client, const database::TableDef& table,
                           const database::ColumnMap& record, const std::optional<books::VoucherTransaction>& money) {
    std::optional<database::TransactionTableData> moneyRow;
    if (money) moneyRow = books::toTransactionData(*money);
    client.batch([&](database::engine::Batch& b) {
        // Insert-or-replace means that a record whose key already exists is overwritten whole
        // instead of failing on the conflict.
        database::engine::batchInsertOrReplace(b, table, record);
        if (moneyRow)
            database::engine::batchInsertOrReplace(b, database::TransactionTable::definition(), moneyRow->toColumns(false));
    });
}

}  // namespace parties
