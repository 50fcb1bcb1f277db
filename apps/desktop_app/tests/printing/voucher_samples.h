#pragma once
// The pieces every voucher document test builds the same way, whatever the voucher's own types.
#include "parties/data/party_models.h"
#include "settings/data/pay_mode_models.h"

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

// The party a voucher names, with what its document prints of it.
inline parties::Party sampleParty(const QString& name, const QString& mobile, const QString& address) {
    parties::Party party;
    party.partyName = name;
    party.mobileNumber = mobile;
    party.address = address;
    return party;
}

// The pay mode of that name.
inline settings::PayMode samplePayMode(const QString& name) {
    settings::PayMode mode;
    mode.name = name;
    return mode;
}

}  // namespace printing_test
