#pragma once
// Messages of the expense and income state objects (English only, as the screens give them).
#include "uikit/l10n.h"

namespace expenses::texts {

inline constexpr uikit::Tx amountRequired = uikit::txSame("Amount is Required!");
inline constexpr uikit::Tx invalidAmount = uikit::txSame("Invalid amount!");
inline constexpr uikit::Tx amountAboveZero = uikit::txSame("Amount should be greater than 0!");
inline constexpr uikit::Tx expenseTypeRequired = uikit::txSame("Expense type is Required!");
inline constexpr uikit::Tx incomeTypeRequired = uikit::txSame("Income type is Required!");
inline constexpr uikit::Tx payModeRequired = uikit::txSame("Payment mode is Required!");
inline constexpr uikit::Tx nameRequired = uikit::txSame("Name is required!");
inline constexpr uikit::Tx insufficientFunds =
    uikit::txSame("Your account has insufficient funds. Please update your payment method.");
inline constexpr uikit::Tx deleteSuccessfully = uikit::txSame(" Delete Successfully");
inline constexpr uikit::Tx expenseTypeAdded = uikit::txSame("Expense type add successfully");
inline constexpr uikit::Tx incomeTypeAdded = uikit::txSame("Income type add successfully");
inline constexpr uikit::Tx updateSuccessfully = uikit::txSame("Update successfully");

inline constexpr uikit::Tx noEditAccess{"You don't have edit access!", "আপনার সম্পাদনার অনুমতি নেই!"};
inline constexpr uikit::Tx noDeleteAccess{"You don't have delete access!", "আপনার মুছে ফেলার অনুমতি নেই!"};

}  // namespace expenses::texts
