/*
 * Carries vouchers and their detail lines between database rows and in-memory values, and applies
 * partial edits to them. Reading copies a row's columns into a value; the voucher's type and lines
 * are handed in by the caller, because the transaction row holds neither. Writing builds the row
 * first and then checks its required fields, so the check sits between a value and the columns
 * given to a batch. A voucher and its lines are converted separately, and the functions share no
 * state; what they need comes in as arguments.
 */
#include "cash/data/voucher_ledger.h"

#include "database/schema/model_values.h"

#include "database/engine/app_database.h"
#include "database/schema/integrity.h"

#include <initializer_list>
#include <utility>

namespace cash {

using database::TransactionDetailsTableData;
using database::TransactionTableData;
using database::TransactionTypeTableData;

namespace {

using database::replaceIfGiven;
using database::requireNonEmptyFields;

}  // namespace

// Works on a copy, so t stays as it was. The id, referenceNo, businessId, createdBy, createdAt and
// transactionType are not touched here and keep t's values: an edit may alter what a voucher says,
// but not which voucher it is or who created it. A new editable field needs a line here as well,
// or a change to it is dropped without an error.
VoucherTransaction voucherTransactionCopyWith(const VoucherTransaction& t, const VoucherTransactionChanges& c) {
    VoucherTransaction copy = t;
    replaceIfGiven(copy.transactionTypeId, c.transactionTypeId);
    replaceIfGiven(copy.transactionDate, c.transactionDate);
    replaceIfGiven(copy.note, c.note);
    replaceIfGiven(copy.customerId, c.customerId);
    replaceIfGiven(copy.supplierId, c.supplierId);
    replaceIfGiven(copy.paymentModeId, c.paymentModeId);
    replaceIfGiven(copy.totalAmount, c.totalAmount);
    replaceIfGiven(copy.vat, c.vat);
    replaceIfGiven(copy.payable, c.payable);
    replaceIfGiven(copy.receivable, c.receivable);
    replaceIfGiven(copy.advancePay, c.advancePay);
    replaceIfGiven(copy.advanceReceive, c.advanceReceive);
    replaceIfGiven(copy.cash, c.cash);
    replaceIfGiven(copy.othersIncome, c.othersIncome);
    replaceIfGiven(copy.cashIn, c.cashIn);
    replaceIfGiven(copy.cashOut, c.cashOut);
    replaceIfGiven(copy.expenses, c.expenses);
    replaceIfGiven(copy.capital, c.capital);
    replaceIfGiven(copy.purchaseAdditionalCharges, c.purchaseAdditionalCharges);
    replaceIfGiven(copy.purchaseDiscount, c.purchaseDiscount);
    replaceIfGiven(copy.salesAdditionalCharges, c.salesAdditionalCharges);
    replaceIfGiven(copy.salesDiscount, c.salesDiscount);
    replaceIfGiven(copy.paymentDiscount, c.paymentDiscount);
    replaceIfGiven(copy.purchaseReturnAdditionalCharges, c.purchaseReturnAdditionalCharges);
    replaceIfGiven(copy.salesReturnAdditionalCharges, c.salesReturnAdditionalCharges);
    // The update stamp comes from the changes like the other fields; nothing here reads a clock or
    // a user, so the caller supplies both with the edit.
    replaceIfGiven(copy.updatedBy, c.updatedBy);
    replaceIfGiven(copy.updatedAt, c.updatedAt);
    // The lines are exchanged as one list, not merged by id, so the changes must carry the lines
    // that stay as well as the new ones. The voucher's amounts are not recalculated from them.
    replaceIfGiven(copy.details, c.details);
    return copy;
}

// The line keeps its id, transactionId, referenceNo, businessId, createdBy and createdAt, so an
// edit cannot move it to another voucher. No amount is derived from another: raising quantity from
// 2 to 3 at a unitPrice of 10 leaves totalAmount at 20 unless the changes also carry 30.
TransactionDetailLine transactionDetailLineCopyWith(const TransactionDetailLine& line,
                                                    const TransactionDetailLineChanges& c) {
    TransactionDetailLine copy = line;
    replaceIfGiven(copy.productId, c.productId);
    replaceIfGiven(copy.serviceId, c.serviceId);
    replaceIfGiven(copy.batchNo, c.batchNo);
    replaceIfGiven(copy.totalAmount, c.totalAmount);
    replaceIfGiven(copy.quantity, c.quantity);
    replaceIfGiven(copy.unitPrice, c.unitPrice);
    replaceIfGiven(copy.discount, c.discount);
    replaceIfGiven(copy.vat, c.vat);
    replaceIfGiven(copy.updatedBy, c.updatedBy);
    replaceIfGiven(copy.updatedAt, c.updatedAt);
    return copy;
}

// The type and the lines are taken as given: the type's id is not compared with the row's
// transactionTypeId, nor the lines' transactionId with the row's id, so the caller must pair them
// correctly. An absent type stays absent in the voucher. The lines come by value and are moved in,
// so a caller that passes a temporary or moves its vector avoids a copy.
VoucherTransaction voucherTransactionFromTableData(const TransactionTableData& row,
                                                   const std::optional<TransactionTypeModel>& transactionType,
                                                   std::vector<TransactionDetailLine> details) {
    // Designated initializers must follow the order in which the struct declares its fields, so
    // reordering the struct breaks the build here. A field left out still compiles and silently
    // takes its default, which is the thing to look for when a column is added.
    return VoucherTransaction{
        .id = row.id(),
        .transactionTypeId = row.transactionTypeId(),
        .transactionDate = row.transactionDate(),
        .referenceNo = row.referenceNo(),
        .note = row.note(),
        .customerId = row.customerId(),
        .supplierId = row.supplierId(),
        .paymentModeId = row.paymentModeId(),
        .totalAmount = row.totalAmount(),
        .vat = row.vat(),
        .payable = row.payable(),
        .receivable = row.receivable(),
        .advancePay = row.advancePay(),
        .advanceReceive = row.advanceReceive(),
        .cash = row.cash(),
        .othersIncome = row.othersIncome(),
        .cashIn = row.cashIn(),
        .cashOut = row.cashOut(),
        .expenses = row.expenses(),
        .capital = row.capital(),
        .purchaseAdditionalCharges = row.purchaseAdditionalCharges(),
        .purchaseDiscount = row.purchaseDiscount(),
        .salesAdditionalCharges = row.salesAdditionalCharges(),
        .salesDiscount = row.salesDiscount(),
        .paymentDiscount = row.paymentDiscount(),
        .purchaseReturnAdditionalCharges = row.purchaseReturnAdditionalCharges(),
        .salesReturnAdditionalCharges = row.salesReturnAdditionalCharges(),
        .businessId = row.businessId(),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
        .details = std::move(details),
        .transactionType = transactionType,
    };
}

// A plain column copy; contentKey is passed on unchanged and is not matched against known kinds
// here.
TransactionTypeModel transactionTypeFromTableData(const TransactionTypeTableData& row) {
    return TransactionTypeModel{
        .id = row.id(),
        .name = row.name(),
        .contentKey = row.contentKey(),
        .isStockChange = row.isStockChange(),
        .isCredit = row.isCredit(),
    };
}

// Reading makes no checks of its own, in contrast to toTransactionDetailsData, which tests the
// required fields on the way back to the database.
TransactionDetailLine transactionDetailLineFromTableData(const TransactionDetailsTableData& row) {
    return TransactionDetailLine{
        .id = row.id(),
        .transactionId = row.transactionId(),
        .referenceNo = row.referenceNo(),
        .productId = row.productId(),
        .serviceId = row.serviceId(),
        .batchNo = row.batchNo(),
        .totalAmount = row.totalAmount(),
        .quantity = row.quantity(),
        .unitPrice = row.unitPrice(),
        .discount = row.discount(),
        .vat = row.vat(),
        .businessId = row.businessId(),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
    };
}

// Drops two parts of the voucher that have no place in the row: the lines, which are written
// through toTransactionDetailsData, and the type model, of which just the transactionTypeId is
// stored.
TransactionTableData toTransactionData(const VoucherTransaction& t) {
    // The order here differs from the voucher's because it follows the row's own field list.
    TransactionTableData row({
        .id = t.id,
        .createdBy = t.createdBy,
        .updatedBy = t.updatedBy,
        .createdAt = t.createdAt,
        .updatedAt = t.updatedAt,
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
    // The row's text is handed over as a callable, so it need not be built unless it is asked for.
    // The pointers refer to t's own fields, which outlive the call. Fields that may rightly be
    // missing, such as the customer or supplier, are not listed.
    requireNonEmptyFields([&row] { return row.toString(); }, {{"id", &t.id},
                                                              {"transactionTypeId", &t.transactionTypeId},
                                                              {"businessId", &t.businessId},
                                                              {"createdBy", &t.createdBy}});
    return row;
}

// A new line must have received its voucher's id before it comes here, since transactionId is
// among the fields checked below.
TransactionDetailsTableData toTransactionDetailsData(const TransactionDetailLine& line) {
    TransactionDetailsTableData row({
        .id = line.id,
        .createdBy = line.createdBy,
        .updatedBy = line.updatedBy,
        .createdAt = line.createdAt,
        .updatedAt = line.updatedAt,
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
    requireNonEmptyFields([&row] { return row.toString(); }, {{"id", &line.id},
                                                              {"transactionId", &line.transactionId},
                                                              {"businessId", &line.businessId},
                                                              {"createdBy", &line.createdBy}});
    return row;
}

// The ids come out flat, in voucher order and then line order, with duplicates kept. Vouchers with
// the lines a and b, with none, and with c give a, b, c.
QStringList transactionDetailIds(const std::vector<VoucherTransaction>& transactions) {
    QStringList ids;
    for (const VoucherTransaction& t : transactions) {
        for (const TransactionDetailLine& line : t.details) ids.append(line.id);
    }
    return ids;
}

// Adds to the caller's batch and leaves running it to the caller, so the line changes can share a
// batch with the voucher's own row. Removals are added ahead of the inserts and replacements. An
// empty diff adds nothing.
void batchWriteDetailLineDiff(database::engine::Batch& batch, const TransactionDetailLineDiff& diff) {
    const database::TableDef& table = database::TransactionDetailsTable::definition();
    for (const QString& id : diff.removedDetailIds) database::engine::batchDeleteById(batch, table, id);
    for (const TransactionDetailLine& line : diff.newDetailLines) {
        database::engine::batchInsert(batch, table, toTransactionDetailsData(line).toColumns(false));
    }
    for (const TransactionDetailLine& line : diff.updatedDetailLines) {
        // The whole line is converted, not just its changed fields, so an updated line must be
        // complete, including createdBy and the other fields from its creation.
        database::engine::batchReplace(batch, table, toTransactionDetailsData(line).toColumns(false));
    }
}

}  // namespace cash
