#pragma once
// The additional charges a voucher entry offers: one row of the voucher's charge type per master
// charge of the list, added once, and the amount typed into one of them.
#include "uikit/dates.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace vouchers {

// Who writes the voucher's rows.
struct VoucherAuthor {
    QString businessId;
    QString userId;
};

// A new row (amount 0, made and changed by `by` at `now`) for every master the charges do not name
// yet. Charge: a voucher's charge row (id, amount, additionalChargeId, businessId, createdBy,
// updatedBy, createdAt, updatedAt, additionalCharge).
template <class Charge, class Masters>
void addMissingCharges(std::vector<Charge>& charges, const Masters& masters, const VoucherAuthor& by, qint64 now) {
    for (const auto& master : masters) {
        const bool present = std::any_of(charges.begin(), charges.end(),
                                         [&](const Charge& c) { return c.additionalChargeId == master.id; });
        if (present) continue;
        Charge charge{};
        charge.id = uikit::generateUuid();
        charge.amount = 0;
        charge.additionalChargeId = master.id;
        charge.businessId = by.businessId;
        charge.createdBy = by.userId;
        charge.updatedBy = by.userId;
        charge.createdAt = now;
        charge.updatedAt = now;
        charge.additionalCharge = master;
        charges.push_back(std::move(charge));
    }
}

// The amount of the charge at `index`; false (nothing changed) for an index outside the list.
template <class Charge>
bool setChargeAmount(std::vector<Charge>& charges, int index, double amount) {
    if (index < 0 || index >= int(charges.size())) return false;
    charges[std::size_t(index)].amount = amount;
    return true;
}

}  // namespace vouchers
