#pragma once
// The identity a voucher gives the rows it adds and changes (its header, lines, charges, serials,
// money and stock rows).
#include "uikit/dates.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace vouchers {

// Who writes the voucher's rows.
struct VoucherAuthor {
    QString businessId;
    QString userId;
};

// The number a new voucher starts with, of the user's last three characters.
inline QString newVoucherNo(const QString& userId) { return uikit::generateVoucherNo(userId.right(3)); }

// The entry's clock, or the system's when it has none.
inline qint64 clockNow(const std::function<qint64()>& now) {
    return now ? now() : QDateTime::currentMSecsSinceEpoch();
}

// A row the voucher adds: a new id, of the author's business, made by the author at `at`.
template <class Row>
void stampNewRow(Row& row, const VoucherAuthor& by, qint64 at) {
    row.id = uikit::generateUuid();
    row.businessId = by.businessId;
    row.stamp.createdBy = by.userId;
    row.stamp.createdAt = at;
}

// A row the user changes at `at`.
template <class Row>
void stampChangedRow(Row& row, const QString& userId, qint64 at) {
    row.stamp.updatedAt = at;
    row.stamp.updatedBy = userId;
}

}  // namespace vouchers
