#pragma once
// The sum of a voucher's additional charges, alike for purchases, purchase returns and sale
// returns.
#include <vector>

namespace vouchers {

// A percentage charge takes amount % of the base when the base is above 0 and 0 < amount ≤ 100,
// else nothing; any other charge counts as it stands. Charge: amount and an optional
// additionalCharge with isPercentage.
template <typename Charge>
double chargesTotalOn(const std::vector<Charge>& charges, double base) {
    double total = 0;
    for (const Charge& charge : charges) {
        if (charge.additionalCharge && charge.additionalCharge->isPercentage) {
            if (base > 0 && charge.amount > 0 && charge.amount <= 100) total += charge.amount / 100.0 * base;
        } else {
            total += charge.amount;
        }
    }
    return total;
}

}  // namespace vouchers
