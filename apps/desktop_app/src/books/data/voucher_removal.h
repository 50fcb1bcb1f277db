#pragma once
// Deleting a cash-book voucher together with the money rows that name it.
#include "books/data/transaction_repository.h"

#include <QStringList>

namespace books {

// Reads the ids of the transactions that reference `voucherId`, then answers `remove(ids)`; a
// failed read is the answer and nothing is deleted.
template <typename Remove>
database::RepositoryResult<> removeWithTransactions(const TransactionRepository& transactions, const QString& voucherId,
                                                    Remove remove) {
    const auto stored = transactions.readTransactionsByReference(voucherId);
    if (!stored) return stored.failure();
    QStringList ids;
    for (const VoucherTransaction& t : stored.value()) ids << t.id;
    return remove(ids);
}

}  // namespace books
