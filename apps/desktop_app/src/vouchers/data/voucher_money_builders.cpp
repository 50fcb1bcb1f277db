#include "vouchers/data/voucher_money_builders.h"

#include "uikit/dates.h"

namespace vouchers {

cash::VoucherTransaction startVoucherTransaction(const std::optional<cash::VoucherTransaction>& stored,
                                                 const VoucherOrigin& origin) {
    cash::VoucherTransaction t;
    if (stored) {
        t = *stored;
        t.details.clear();
    } else {
        t.id = uikit::generateUuid();
        t.businessId = origin.businessId;
        t.stamp.createdBy = origin.userId;
        t.stamp.createdAt = origin.createdAt;
    }
    return t;
}

cash::VoucherTransaction startReturnTransaction(const std::optional<cash::VoucherTransaction>& stored,
                                                const VoucherOrigin& origin, const QString& transactionTypeId,
                                                const QString& returnId) {
    cash::VoucherTransaction t = startVoucherTransaction(stored, origin);
    if (!stored) {
        t.transactionTypeId = transactionTypeId;
        t.referenceNo = returnId;
        t.note = QString();
        t.totalAmount = 0;
    }
    return t;
}

cash::TransactionDetailLine startVoucherStockRow(const std::optional<cash::TransactionDetailLine>& stored,
                                                 const VoucherOrigin& origin, const QString& transactionId,
                                                 const QString& lineId) {
    if (stored) return *stored;
    cash::TransactionDetailLine d;
    d.id = uikit::generateUuid();
    d.transactionId = transactionId;
    d.referenceNo = lineId;
    d.batchNo = QString();
    d.businessId = origin.businessId;
    d.stamp.createdBy = origin.userId;
    d.stamp.createdAt = origin.createdAt;
    return d;
}

VoucherLedgerIds voucherLedgerIds(const std::vector<cash::VoucherTransaction>& transactions) {
    VoucherLedgerIds ids;
    ids.detailIds = cash::transactionDetailIds(transactions);
    for (const cash::VoucherTransaction& t : transactions) ids.transactionIds << t.id;
    return ids;
}

database::RepositoryResult<VoucherLedgerIds> readVoucherLedgerIds(const cash::TransactionRepository& transactions,
                                                                  const QString& voucherId) {
    const auto money = transactions.readTransactionsByReference(voucherId);
    if (!money.ok()) return money.failure();
    return voucherLedgerIds(money.value());
}

}  // namespace vouchers
