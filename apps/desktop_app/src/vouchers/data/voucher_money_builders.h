#pragma once
// The first values of what a voucher's save builds: its money row and its stock rows, new or
// rebuilt from the stored ones, the charges that are written, and the change sets compared by id.
// Each kind fills in its own figures afterwards.
#include "books/data/transaction_repository.h"
#include "books/data/voucher_ledger.h"

#include "uikit/dates.h"
#include "uikit/shared_routines.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vouchers {

// Who saves, for whom, and when the saved voucher was created.
struct VoucherOrigin {
    QString businessId;
    QString userId;
    // Milliseconds.
    qint64 createdAt = 0;
};

// The voucher a save writes: the stored one, updated now by the user, or a new one (a new id,
// the business, creator and creation time now). Each kind fills in its own values afterwards.
template <typename Voucher>
Voucher startVoucherRecord(const std::optional<Voucher>& stored, const QString& businessId, const QString& userId,
                           qint64 now) {
    Voucher v;
    if (stored) {
        v = *stored;
        v.stamp.updatedAt = now;
        v.stamp.updatedBy = userId;
    } else {
        v.id = uikit::generateUuid();
        v.businessId = businessId;
        v.stamp.createdAt = now;
        v.stamp.createdBy = userId;
    }
    return v;
}

// The stored money row without its stock rows, or a new one: a new id, the business, creator and
// creation time.
books::VoucherTransaction startVoucherTransaction(const std::optional<books::VoucherTransaction>& stored,
                                                  const VoucherOrigin& origin);
// startVoucherTransaction of a return: a new money row also carries its type, the return as its
// reference, an empty note and a total of 0; a stored one keeps its own.
books::VoucherTransaction startReturnTransaction(const std::optional<books::VoucherTransaction>& stored,
                                                 const VoucherOrigin& origin, const QString& transactionTypeId,
                                                 const QString& returnId);
// The stored stock row, or a new one: a new id, the money row, the line as its reference, an
// empty batch, the business, creator and the line's creation time (origin.createdAt).
books::TransactionDetailLine startVoucherStockRow(const std::optional<books::TransactionDetailLine>& stored,
                                                  const VoucherOrigin& origin, const QString& transactionId,
                                                  const QString& lineId);

// The stock rows' change set of a line change set: a new row per inserted line, a kept line's
// stored row (the one that names it) rebuilt, the rows of removed lines deleted.
// build(line, stored row or nullopt); idOf(line) is what a stock row names.
template <typename Line, typename IdOf, typename Build>
books::TransactionDetailLineDiff voucherStockRowDiff(const std::vector<books::TransactionDetailLine>& storedRows,
                                                     const uikit::KeyDiff<Line>& lineChanges, IdOf idOf, Build build) {
    return books::diffTransactionDetailLines(
        storedRows, lineChanges, [&](const Line& line) { return build(line, std::nullopt); },
        [&](const Line& line, const books::TransactionDetailLine& old) -> std::optional<books::TransactionDetailLine> {
            if (old.referenceNo != idOf(line)) return std::nullopt;
            return build(line, old);
        });
}

// A new stock row per line, in line order: build(line).
template <typename Line, typename Build>
std::vector<books::TransactionDetailLine> newStockRows(const std::vector<Line>& lines, Build build) {
    std::vector<books::TransactionDetailLine> rows;
    for (const Line& line : lines) rows.push_back(build(line));
    return rows;
}

// What a voucher's deletion removes of its money: the stock rows' ids and the money rows' ids.
struct VoucherLedgerIds {
    QStringList detailIds;
    QStringList transactionIds;
};
// The ids of these money rows and of their stock rows.
VoucherLedgerIds voucherLedgerIds(const std::vector<books::VoucherTransaction>& transactions);
// The ids of the money rows that name the voucher, read; the read's failure when it fails.
database::RepositoryResult<VoucherLedgerIds> readVoucherLedgerIds(const books::TransactionRepository& transactions,
                                                                  const QString& voucherId);

// The charges that are written: amount above 0, in order.
template <typename Charge>
std::vector<Charge> chargedOnly(const std::vector<Charge>& charges) {
    std::vector<Charge> out;
    for (const Charge& charge : charges)
        if (charge.amount > 0) out.push_back(charge);
    return out;
}

// The items against the stored ones (none: all inserted), compared by id.
template <typename Item>
uikit::KeyDiff<Item> diffById(const std::vector<Item>& items, const std::optional<std::vector<Item>>& stored) {
    return uikit::diffListsByKey(items, [](const Item& item) { return item.id; }, stored);
}

// A return's money row finished from the return being saved: its date and total, and the update
// stamp of this user (Return: returnDate, totalAmount, updatedAt).
template <typename Return>
void finishReturnTransaction(books::VoucherTransaction& t, const Return& saving, const QString& userId) {
    t.transactionDate = saving.returnDate;
    t.totalAmount = saving.totalAmount;
    t.stamp.updatedAt = saving.stamp.updatedAt.value_or(0);
    t.stamp.updatedBy = userId;
}

// A return line's stock row finished: its quantity and unit price in the product's own unit (the
// line's unit at `rate`), its product and the update stamp of this user.
template <typename Line>
void finishReturnStockRow(books::TransactionDetailLine& d, const Line& line, double rate, const QString& userId) {
    d.quantity = line.quantity / rate;
    d.unitPrice = line.price * rate;
    d.productId = line.productId;
    d.stamp.updatedAt = line.stamp.updatedAt.value_or(0);
    d.stamp.updatedBy = userId;
}

}  // namespace vouchers
