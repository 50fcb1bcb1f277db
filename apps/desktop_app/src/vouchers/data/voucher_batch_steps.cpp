/*
 * Adds the statements for a voucher's money to a batch the caller owns: one money row and its
 * detail rows, for a new, an edited or a deleted voucher. Nothing runs here; the statements take
 * effect with the batch, in the order they were added.
 */
#include "vouchers/data/voucher_batch_steps.h"

#include "database/generated/schema_tables.h"

namespace vouchers {

using namespace database::engine;

void batchDeleteIds(Batch& b, const database::TableDef& table, const QStringList& ids) {
    for (const QString& id : ids) batchDeleteById(b, table, id);
}

void batchInsertVoucherMoney(Batch& b, const std::optional<books::VoucherTransaction>& transaction,
                             const std::vector<books::TransactionDetailLine>& details) {
    // Without a money row the details are skipped too, even when the list holds some.
    if (!transaction) return;
    batchInsertOrReplace(b, database::TransactionTable::definition(),
                         books::toTransactionData(*transaction).toColumns(false));
    for (const books::TransactionDetailLine& detail : details)
        batchInsert(b, database::TransactionDetailsTable::definition(),
                    books::toTransactionDetailsData(detail).toColumns(false));
}

void batchWriteEditedVoucherMoney(Batch& b, const std::optional<books::VoucherTransaction>& transaction,
                                  const std::optional<books::TransactionDetailLineDiff>& detailChanges) {
    // The two parts are independent here: detail changes are written even when no money row is
    // given.
    if (transaction)
        batchInsertOrReplace(b, database::TransactionTable::definition(),
                             books::toTransactionData(*transaction).toColumns(false));
    if (detailChanges) books::batchWriteDetailLineDiff(b, *detailChanges);
}

void batchDeleteVoucherMoney(Batch& b, const QStringList& detailIds, const QStringList& transactionIds) {
    // Details go before the money rows they belong to, the reverse of the insert order.
    batchDeleteIds(b, database::TransactionDetailsTable::definition(), detailIds);
    batchDeleteIds(b, database::TransactionTable::definition(), transactionIds);
}

}  // namespace vouchers
