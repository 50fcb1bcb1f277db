#pragma once
// The steps of a voucher's save as batch writes: a child table's rows inserted, replaced or
// deleted in the items' order, and the voucher's money rows. Each step adds its statements to the
// batch in the order of its items; a row conversion that refuses stops the batch before anything
// is written.
#include "books/data/voucher_ledger.h"
#include "core/foundation/logger.h"
#include "database/engine/app_database.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "database/schema/schema_model.h"

#include "uikit/shared_routines.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vouchers {

using database::engine::Batch;

// A repository write that is one batch: `build` adds its statements; a thrown error is logged once
// and answers `failureText`, and nothing is written.
template <typename Build>
database::RepositoryResult<> runBatchWrite(database::engine::DatabaseClient& client, const core::Logger& logger,
                                           const QString& operation, const QString& failureText, Build&& build) {
    return database::runRepositoryOperation(logger, operation, failureText, [&] { client.batch(build); });
}

// Inserts each row as it stands (rows already made, e.g. the serial rows).
template <typename Row>
void batchInsertRows(Batch& b, const database::TableDef& table, const std::vector<Row>& rows) {
    for (const Row& row : rows) database::engine::batchInsert(b, table, row.toColumns(false));
}

// Inserts each item's row under the voucher: toRow(item, voucherId).
template <typename Item, typename ToRow>
void batchInsertChildren(Batch& b, const database::TableDef& table, const std::vector<Item>& items, ToRow&& toRow,
                         const QString& voucherId) {
    for (const Item& item : items)
        database::engine::batchInsert(b, table, toRow(item, std::optional<QString>(voucherId)).toColumns(false));
}

// Replaces each item's row by its id, the row under the item's own voucher: toRow(item, nullopt).
template <typename Item, typename ToRow>
void batchReplaceChildren(Batch& b, const database::TableDef& table, const std::vector<Item>& items, ToRow&& toRow) {
    for (const Item& item : items)
        database::engine::batchReplace(b, table, toRow(item, std::optional<QString>()).toColumns(false));
}

// Deletes the rows of these ids.
void batchDeleteIds(Batch& b, const database::TableDef& table, const QStringList& ids);

// Deletes the row of each item (none without a list): idOf(item).
template <typename Item, typename IdOf>
void batchDeleteItems(Batch& b, const database::TableDef& table, const std::optional<std::vector<Item>>& items,
                      IdOf&& idOf) {
    if (!items) return;
    for (const Item& item : *items) database::engine::batchDeleteById(b, table, idOf(item));
}

// The same, by each item's own id.
template <typename Item>
void batchDeleteItems(Batch& b, const database::TableDef& table, const std::optional<std::vector<Item>>& items) {
    batchDeleteItems(b, table, items, [](const Item& item) { return item.id; });
}

// A child table's change set: the removed rows deleted, the inserted ones inserted under the
// voucher, the kept ones replaced.
template <typename Item, typename ToRow>
void batchWriteChildChanges(Batch& b, const database::TableDef& table, const uikit::KeyDiff<Item>& changes,
                            ToRow&& toRow, const QString& voucherId) {
    batchDeleteIds(b, table, changes.removedKeys);
    batchInsertChildren(b, table, changes.insertedItems, toRow, voucherId);
    batchReplaceChildren(b, table, changes.keptItems, toRow);
}

// Inserts the row of each charge above 0 under the voucher: a charge of no amount is not part of
// the voucher.
template <typename Charge, typename ToRow>
void batchInsertCharges(Batch& b, const database::TableDef& table, const std::vector<Charge>& charges, ToRow&& toRow,
                        const QString& voucherId) {
    for (const Charge& charge : charges)
        if (charge.amount > 0)
            database::engine::batchInsert(b, table,
                                          toRow(charge, std::optional<QString>(voucherId)).toColumns(false));
}

// The charges' change set: the removed ones deleted, the inserted ones as batchInsertCharges, a
// kept one replaced, or deleted when its amount dropped to 0.
template <typename Charge, typename ToRow>
void batchWriteChargeChanges(Batch& b, const database::TableDef& table, const uikit::KeyDiff<Charge>& changes,
                             ToRow&& toRow, const QString& voucherId) {
    using database::engine::batchDeleteById;
    batchDeleteIds(b, table, changes.removedKeys);
    batchInsertCharges(b, table, changes.insertedItems, toRow, voucherId);
    for (const Charge& charge : changes.keptItems) {
        if (charge.amount > 0)
            database::engine::batchReplace(b, table, toRow(charge, std::optional<QString>()).toColumns(false));
        else
            batchDeleteById(b, table, charge.id);
    }
}

// A new voucher's money: the money row (insert-or-replace) and then its stock rows; nothing
// without a money row.
void batchInsertVoucherMoney(Batch& b, const std::optional<books::VoucherTransaction>& transaction,
                             const std::vector<books::TransactionDetailLine>& details);
// An edited voucher's money: the money row insert-or-replaced (an edit of a voucher whose money
// row is missing writes one), then the changes of its stock rows.
void batchWriteEditedVoucherMoney(Batch& b, const std::optional<books::VoucherTransaction>& transaction,
                                  const std::optional<books::TransactionDetailLineDiff>& detailChanges);
// A deleted voucher's money: its stock rows, then its money rows.
void batchDeleteVoucherMoney(Batch& b, const QStringList& detailIds, const QStringList& transactionIds);

}  // namespace vouchers
