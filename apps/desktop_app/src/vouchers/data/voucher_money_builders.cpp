/*
 * Starts the money row and stock rows of a voucher's save, and collects their ids for a deletion.
 * A stored row keeps its id, creator and creation time, while a new one gets a fresh id and takes
 * the rest from the origin. The money row comes first, because a new stock row needs its id.
 */
#include "vouchers/data/voucher_money_builders.h"

#include "uikit/dates.h"

namespace vouchers {

books::VoucherTransaction startVoucherTransaction(const std::optional<books::VoucherTransaction>& stored,
                                                  const VoucherOrigin& origin) {
    books::VoucherTransaction t;
    if (stored) {
        t = *stored;
        // The stored stock rows stay out of the copy; an edit compares them with the lines
        // separately, from the stored row's own details.
        t.details.clear();
    } else {
        t.id = uikit::generateUuid();
        t.businessId = origin.businessId;
        t.stamp.createdBy = origin.userId;
        t.stamp.createdAt = origin.createdAt;
    }
    return t;
}

books::VoucherTransaction startReturnTransaction(const std::optional<books::VoucherTransaction>& stored,
                                                 const VoucherOrigin& origin, const QString& transactionTypeId,
                                                 const QString& returnId) {
    books::VoucherTransaction t = startVoucherTransaction(stored, origin);
    if (!stored) {
        t.transactionTypeId = transactionTypeId;
        // An edit looks up the return's money rows by this id.
        t.referenceNo = returnId;
        t.note = QString();
        t.totalAmount = 0;
    }
    return t;
}

books::TransactionDetailLine startVoucherStockRow(const std::optional<books::TransactionDetailLine>& stored,
                                                  const VoucherOrigin& origin, const QString& transactionId,
                                                  const QString& lineId) {
    // Returned as stored, so transactionId and lineId are ignored here.
    if (stored) return *stored;
    books::TransactionDetailLine d;
    d.id = uikit::generateUuid();
    d.transactionId = transactionId;
    // voucherStockRowDiff matches a kept line to its stock row through this reference.
    d.referenceNo = lineId;
    d.batchNo = QString();
    d.businessId = origin.businessId;
    d.stamp.createdBy = origin.userId;
    d.stamp.createdAt = origin.createdAt;
    return d;
}

VoucherLedgerIds voucherLedgerIds(const std::vector<books::VoucherTransaction>& transactions) {
    VoucherLedgerIds ids;
    ids.detailIds = books::transactionDetailIds(transactions);
    for (const books::VoucherTransaction& t : transactions) ids.transactionIds << t.id;
    return ids;
}

database::RepositoryResult<VoucherLedgerIds> readVoucherLedgerIds(const books::TransactionRepository& transactions,
                                                                  const QString& voucherId) {
    const auto money = transactions.readTransactionsByReference(voucherId);
    // A failed read is passed on, so it can't be mistaken for a voucher without money rows, which
    // gives two empty lists.
    if (!money.ok()) return money.failure();
    return voucherLedgerIds(money.value());
}

}  // namespace vouchers
