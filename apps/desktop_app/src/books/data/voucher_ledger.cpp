/*
 * Moves the ledger's transactions, detail lines and kinds between their database rows and the
 * structs the program works with. One field table per struct drives the generic row reads, and the
 * transaction and line tables also drive the copies. The way back to a row is spelled out by hand
 * and refuses empty required ids. An edit typically copies an old line with its changes, collects
 * the results in a diff and queues that diff on the voucher's own batch.
 */
#include "books/data/voucher_ledger.h"

#include "database/schema/model_fields.h"

#include "database/engine/app_database.h"
#include "database/schema/row_integrity.h"

#include <initializer_list>
#include <utility>

namespace books {

using database::TransactionDetailsTableData;
using database::TransactionTableData;
using database::TransactionTypeTableData;

// The field tables (named apart from the other model files of a unity build). A copy keeps the
// ids, the reference, the business and the creation; the kind is joined, never stored.
namespace ledger_fields {

using VoucherTransactionRow = TransactionTableData;
// The details entry can be replaced by a copy but has no column of its own, so a row read leaves
// it empty. transactionType is not listed at all: neither a copy nor a row read touches it.
constexpr auto transaction = std::tuple{
    MODEL_STORED(VoucherTransaction, id),
    MODEL_EDITED(VoucherTransaction, transactionTypeId, transactionDate),
    MODEL_STORED(VoucherTransaction, referenceNo),
    MODEL_EDITED(VoucherTransaction, note, customerId, supplierId, paymentModeId),
    BOOKS_TRANSACTION_AMOUNTS(MODEL_FIELDS_EDITED_ONE, VoucherTransaction),
    MODEL_STORED(VoucherTransaction, businessId),
    MODEL_STAMP_STORED(VoucherTransaction, createdBy),
    MODEL_STAMP_EDITED(VoucherTransaction, updatedBy),
    MODEL_STAMP_STORED(VoucherTransaction, createdAt),
    MODEL_STAMP_EDITED(VoucherTransaction, updatedAt),
    MODEL_COPIED(VoucherTransaction, details),
};

using TransactionDetailLineRow = TransactionDetailsTableData;
// transactionId and referenceNo are stored but not editable, so a copied line stays with its
// transaction and can still be matched to its voucher line by the next edit.
constexpr auto detailLine = std::tuple{
    MODEL_STORED(TransactionDetailLine, id, transactionId, referenceNo),
    MODEL_EDITED(TransactionDetailLine, productId, serviceId, batchNo, totalAmount, quantity, unitPrice, discount, vat),
    MODEL_STORED(TransactionDetailLine, businessId),
    MODEL_STAMP_STORED(TransactionDetailLine, createdBy),
    MODEL_STAMP_EDITED(TransactionDetailLine, updatedBy),
    MODEL_STAMP_STORED(TransactionDetailLine, createdAt),
    MODEL_STAMP_EDITED(TransactionDetailLine, updatedAt),
};

using TransactionTypeModelRow = TransactionTypeTableData;
constexpr auto transactionType = std::tuple{
    MODEL_STORED(TransactionTypeModel, id, name, contentKey, isStockChange, isCredit),
};

}  // namespace ledger_fields

// An unset change means "keep", so a copy cannot clear a value: a note "x" copied with no note in
// the changes is still "x".
VoucherTransaction voucherTransactionCopyWith(const VoucherTransaction& t, const VoucherTransactionChanges& c) {
    return database::fields::copyWith(t, c, ledger_fields::transaction);
}

TransactionDetailLine transactionDetailLineCopyWith(const TransactionDetailLine& line,
                                                    const TransactionDetailLineChanges& c) {
    return database::fields::copyWith(line, c, ledger_fields::detailLine);
}

// With the defaults, the result has no lines and no kind even if the database holds them; empty
// details here don't prove that the transaction has none.
VoucherTransaction voucherTransactionFromTableData(const TransactionTableData& row,
                                                   const std::optional<TransactionTypeModel>& transactionType,
                                                   std::vector<TransactionDetailLine> details) {
    VoucherTransaction t = database::fields::fromRow<VoucherTransaction>(row, ledger_fields::transaction);
    t.details = std::move(details);
    t.transactionType = transactionType;
    return t;
}

TransactionTypeModel transactionTypeFromTableData(const TransactionTypeTableData& row) {
    return database::fields::fromRow<TransactionTypeModel>(row, ledger_fields::transactionType);
}

TransactionDetailLine transactionDetailLineFromTableData(const TransactionDetailsTableData& row) {
    return database::fields::fromRow<TransactionDetailLine>(row, ledger_fields::detailLine);
}

// The amounts are listed by hand, while the field table takes them from BOOKS_TRANSACTION_AMOUNTS.
// An amount added only to that macro would be read and copied but not written. The lines are not
// part of this row and need toTransactionDetailsData.
TransactionTableData toTransactionData(const VoucherTransaction& t) {
    TransactionTableData row({
        ROW_STAMP(t),
        ROW_COPIED(t, transactionTypeId, transactionDate, referenceNo, note, customerId, supplierId, totalAmount, vat,
                   payable, receivable, advancePay, advanceReceive, cash, cashIn, paymentDiscount, othersIncome,
                   cashOut, expenses, capital, purchaseAdditionalCharges, purchaseDiscount, salesAdditionalCharges,
                   salesDiscount, purchaseReturnAdditionalCharges, salesReturnAdditionalCharges, paymentModeId),
    });
    database::requireRowTexts(row, t, {{"transactionTypeId", &t.transactionTypeId}});
    return row;
}

TransactionDetailsTableData toTransactionDetailsData(const TransactionDetailLine& line) {
    TransactionDetailsTableData row({
        ROW_STAMP(line),
        ROW_COPIED(line, transactionId, referenceNo, productId, serviceId, batchNo, quantity, unitPrice, totalAmount,
                   discount, vat),
    });
    // An absent productId or serviceId passes, since a line carries one or the other.
    database::requireRowTexts(row, line, {{"transactionId", &line.transactionId}});
    return row;
}

QStringList transactionDetailIds(const std::vector<VoucherTransaction>& transactions) {
    QStringList ids;
    for (const VoucherTransaction& t : transactions) {
        for (const TransactionDetailLine& line : t.details) ids.append(line.id);
    }
    return ids;
}

// For old lines A and B, where A is dropped, B changed and C added, this queues delete A, insert
// C, replace B. A refused line throws after the deletes are already queued, so the caller must
// abandon the batch then.
void batchWriteDetailLineDiff(database::engine::Batch& batch, const TransactionDetailLineDiff& diff) {
    const database::TableDef& table = database::TransactionDetailsTable::definition();
    for (const QString& id : diff.removedDetailIds) database::engine::batchDeleteById(batch, table, id);
    for (const TransactionDetailLine& line : diff.newDetailLines) {
        database::engine::batchInsert(batch, table, toTransactionDetailsData(line).toColumns(false));
    }
    for (const TransactionDetailLine& line : diff.updatedDetailLines) {
        database::engine::batchReplace(batch, table, toTransactionDetailsData(line).toColumns(false));
    }
}

}  // namespace books
