#pragma once
// The rules about a voucher's party that the kinds share: the general (walk-in) party, the
// party's balance and the credit limit a new due may not cross.
#include <QString>

namespace vouchers {

// The phone number of the general party every business has.
inline const QString kGeneralPartyMobile = QStringLiteral("N/A");

// Party: a party row (mobileNumber, totalDue, totalAdvance).
template <class Party>
bool hasGeneralMobile(const Party& party) {
    return party.mobileNumber == kGeneralPartyMobile;
}

// totalDue − totalAdvance (positive: the party owes the business).
template <class Party>
double partyBalance(const Party& party) {
    return party.totalDue - party.totalAdvance;
}

// With L the credit limit, B the party's balance and N the new due: L − B < N or L <= B.
inline bool crossesCreditLimit(double limit, double balance, double newDue) {
    return limit - balance < newDue || limit <= balance;
}

}  // namespace vouchers
