/*
 * Converts ledger transactions, their lines and their types between database rows and models,
 * makes changed copies, and puts line changes into a batch. Reading and copying are driven by the
 * field tables below, while writing lists its columns by hand and checks the required ones. A new
 * column therefore has to be added in both places. The usual path of an edit is row to model,
 * changed copy, then back to a row.
 */
#include "books/data/voucher_ledger.h"

#include "database/schema/model_fields.h"

#include "database/engine/app_database.h"
#include "database/schema/integrity.h"

#include <initializer_list>
#include <utility>

namespace books {

using database::TransactionDetailsTableData;
using database::TransactionTableData;
using database::TransactionTypeTableData;

namespace {

using database::requireNonEmptyFields;

}  // namespace

// The field tables (named apart from the other model files of a unity build). A copy keeps the
// ids, the reference, the business and the creation; the kind is joined, never stored.
namespace ledger_fields {

using VoucherTransactionRow = TransactionTableData;
// Stored fields are read from the row and kept by a copy; edited fields are read too, but a copy
// may replace them. So a copy with a new note and updatedAt still has its old id and createdAt.
// The details are not a column: a copy can replace them, but reading a row leaves them for
// voucherTransactionFromTableData to fill.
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
// transactionId is among the stored fields, so a copy cannot move a line to another transaction.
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
// All fields are stored ones, as types are only read and never edited through a copy.
constexpr auto transactionType = std::tuple{
    MODEL_STORED(TransactionTypeModel, id, name, contentKey, isStockChange, isCredit),
};

}  // namespace ledger_fields

// Leaves the given transaction as it is and returns a new one; fields not named in the changes
// keep their values. The details are replaced as a whole, so pass the full list and not just the
// added lines.
VoucherTransaction voucherTransactionCopyWith(const VoucherTransaction& t, const VoucherTransactionChanges& c) {
    return database::fields::copyWith(t, c, ledger_fields::transaction);
}

TransactionDetailLine transactionDetailLineCopyWith(const TransactionDetailLine& line,
                                                    const TransactionDetailLineChanges& c) {
    return database::fields::copyWith(line, c, ledger_fields::detailLine);
}

// The row fills only the transaction's own columns. Lines and type come from other tables, so the
// caller reads them and passes them in; without a joined type, transactionType stays empty while
// transactionTypeId is still set from the row.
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

// Writes the columns of "transaction" alone. The details have their own table and go through
// toTransactionDetailsData, and of the type only transactionTypeId is kept, so changing
// transactionType on the model has no effect on what is saved. A field left out of this list would
// compile and silently take its default.
TransactionTableData toTransactionData(const VoucherTransaction& t) {
    TransactionTableData row({
        .id = t.id,
        .createdBy = t.stamp.createdBy,
        .updatedBy = t.stamp.updatedBy,
        .createdAt = t.stamp.createdAt,
        .updatedAt = t.stamp.updatedAt,
        .businessId = t.businessId,
        .transactionTypeId = t.transactionTypeId,
        .transactionDate = t.transactionDate,
        .referenceNo = t.referenceNo,
        .note = t.note,
        .customerId = t.customerId,
        .supplierId = t.supplierId,
        .totalAmount = t.totalAmount,
        .vat = t.vat,
        .payable = t.payable,
        .receivable = t.receivable,
        .advancePay = t.advancePay,
        .advanceReceive = t.advanceReceive,
        .cash = t.cash,
        .cashIn = t.cashIn,
        .paymentDiscount = t.paymentDiscount,
        .othersIncome = t.othersIncome,
        .cashOut = t.cashOut,
        .expenses = t.expenses,
        .capital = t.capital,
        .purchaseAdditionalCharges = t.purchaseAdditionalCharges,
        .purchaseDiscount = t.purchaseDiscount,
        .salesAdditionalCharges = t.salesAdditionalCharges,
        .salesDiscount = t.salesDiscount,
        .purchaseReturnAdditionalCharges = t.purchaseReturnAdditionalCharges,
        .salesReturnAdditionalCharges = t.salesReturnAdditionalCharges,
        .paymentModeId = t.paymentModeId,
    });
    // Checks the four fields that must not be empty before the row is handed out. The row is built
    // first so that its text can be given for the message, as a function and not as a ready
    // string. Reference, note, customer, supplier and payment mode are not checked, since a
    // transaction need not have each of them.
    requireNonEmptyFields([&row] { return row.toString(); }, {{"id", &t.id},
                                                              {"transactionTypeId", &t.transactionTypeId},
                                                              {"businessId", &t.businessId},
                                                              {"createdBy", &t.stamp.createdBy}});
    return row;
}

// The line must already carry the id of its transaction: it is taken from the line itself, not
// from the voucher that holds it.
TransactionDetailsTableData toTransactionDetailsData(const TransactionDetailLine& line) {
    TransactionDetailsTableData row({
        .id = line.id,
        .createdBy = line.stamp.createdBy,
        .updatedBy = line.stamp.updatedBy,
        .createdAt = line.stamp.createdAt,
        .updatedAt = line.stamp.updatedAt,
        .businessId = line.businessId,
        .transactionId = line.transactionId,
        .referenceNo = line.referenceNo,
        .productId = line.productId,
        .serviceId = line.serviceId,
        .batchNo = line.batchNo,
        .quantity = line.quantity,
        .unitPrice = line.unitPrice,
        .totalAmount = line.totalAmount,
        .discount = line.discount,
        .vat = line.vat,
    });
    // Product and service are left out of the check, so a line may name just one of them.
    requireNonEmptyFields([&row] { return row.toString(); }, {{"id", &line.id},
                                                              {"transactionId", &line.transactionId},
                                                              {"businessId", &line.businessId},
                                                              {"createdBy", &line.stamp.createdBy}});
    return row;
}

// Goes transaction by transaction: T1 with lines a and b, then T2 with line c, gives a, b, c. A
// transaction without lines adds nothing, and repeated ids are kept.
QStringList transactionDetailIds(const std::vector<VoucherTransaction>& transactions) {
    QStringList ids;
    for (const VoucherTransaction& t : transactions) {
        for (const TransactionDetailLine& line : t.details) ids.append(line.id);
    }
    return ids;
}

// Adds the changes to the caller's batch, so they share its outcome with whatever else the caller
// puts there. Deletes come first: an id that is both removed and new ends up as the new row,
// whereas the other order would delete it again. Each line is checked as it is added, when the
// batch already holds the steps before it.
void batchWriteDetailLineDiff(database::engine::Batch& batch, const TransactionDetailLineDiff& diff) {
    const database::TableDef& table = database::TransactionDetailsTable::definition();
    for (const QString& id : diff.removedDetailIds) database::engine::batchDeleteById(batch, table, id);
    for (const TransactionDetailLine& line : diff.newDetailLines) {
        database::engine::batchInsert(batch, table, toTransactionDetailsData(line).toColumns(false));
    }
    // A replace writes the whole row, not just the changed columns. The line must therefore be
    // complete, with its original creator and creation time, which transactionDetailLineCopyWith
    // keeps.
    for (const TransactionDetailLine& line : diff.updatedDetailLines) {
        database::engine::batchReplace(batch, table, toTransactionDetailsData(line).toColumns(false));
    }
}

}  // namespace books
