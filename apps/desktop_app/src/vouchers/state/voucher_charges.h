#pragma once
// The additional charges a voucher entry offers: one row of the voucher's charge type per master
// charge of the list, added once, and the amount typed into one of them.
#include "vouchers/state/voucher_rows.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace vouchers {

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
        stampNewRow(charge, by, now);
        stampChangedRow(charge, by.userId, now);
        charge.amount = 0;
        charge.additionalChargeId = master.id;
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
