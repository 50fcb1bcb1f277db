#pragma once
// Reading a voucher's records from their rows: the stamp every record carries, and the
// additional charge, whose tables differ only in the column naming their voucher.
#include <QString>

namespace vouchers {

// The stamp of a record from its row (getters of the same names): its id, business, creator,
// updater and their times.
template <typename Record, typename Row>
void copyVoucherStamp(Record& record, const Row& row) {
    record.id = row.id();
    record.businessId = row.businessId();
    record.createdBy = row.createdBy();
    record.updatedBy = row.updatedBy();
    record.createdAt = row.createdAt();
    record.updatedAt = row.updatedAt();
}

// A voucher's additional charge from its row: the stamp, the amount, the master charge's id and
// the voucher's id (ownerId) in the member `owner`; its other members as a new charge has them.
template <typename Charge, typename Row>
Charge voucherChargeFromRow(const Row& row, QString Charge::*owner, const QString& ownerId) {
    Charge charge;
    copyVoucherStamp(charge, row);
    charge.amount = row.amount();
    charge.additionalChargeId = row.additionalChargeId();
    charge.*owner = ownerId;
    return charge;
}

}  // namespace vouchers
