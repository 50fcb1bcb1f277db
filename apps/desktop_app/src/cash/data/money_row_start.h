#pragma once
// The start of a cash book or expense entry's money row, before its figures are set.
#include "books/data/voucher_ledger.h"
#include "uikit/dates.h"

#include <QString>

#include <optional>

namespace cash {

// Who writes the entry and what it is: its money row's type, the entry's id (the row's reference)
// and the entry's creation time.
struct MoneyRowOrigin {
    QString typeId;
    QString entryId;
    QString businessId;
    QString userId;
    qint64 createdAt = 0;
};

// The stored money row without its stock rows, or a new one: a new id, the type, the entry as its
// reference, the business, the creator and the entry's creation time.
inline books::VoucherTransaction startMoneyRow(const std::optional<books::VoucherTransaction>& stored,
                                               const MoneyRowOrigin& origin) {
    books::VoucherTransaction row =
        stored ? *stored
               : books::VoucherTransaction{.id = uikit::generateUuid(),
                                           .transactionTypeId = origin.typeId,
                                           .referenceNo = origin.entryId,
                                           .businessId = origin.businessId,
                                           .stamp = {.createdBy = origin.userId, .createdAt = origin.createdAt}};
    row.details.clear();
    return row;
}

}  // namespace cash
