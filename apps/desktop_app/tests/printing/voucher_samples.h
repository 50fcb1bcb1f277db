#pragma once
// The pieces every voucher document test builds the same way, whatever the voucher's own types.
#include <QString>

namespace printing_test {

// A voucher's additional charge `amount` of the named charge (a percentage or a fixed amount).
template <typename Charge>
Charge sampleCharge(const QString& name, double amount, bool percentage) {
    Charge c;
    c.amount = amount;
    c.additionalCharge.emplace();
    c.additionalCharge->name = name;
    c.additionalCharge->isPercentage = percentage;
    return c;
}

}  // namespace printing_test
