#pragma once
// A voucher line's unit: its rate to the product's own unit.

#include <optional>

namespace vouchers {

// The unit's conversion rate; 1 for none or a rate not above 0 (the product's own unit).
template <class Unit>
double conversionRateOf(const Unit& unit) {
    return unit.conversionRate > 0 ? unit.conversionRate : 1.0;
}

template <class Unit>
double conversionRateOf(const std::optional<Unit>& unit) {
    return unit ? conversionRateOf(*unit) : 1.0;
}

}  // namespace vouchers
