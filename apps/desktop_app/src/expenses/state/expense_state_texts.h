/*
 * Supplies the constant texts for failed checks, finished saves and deletes, and refused access,
 * as pairs of English and Bengali that uikit::tr2 turns into a QString at the point of use. Where
 * txSame is used, both languages get the one English text. The type cubits put their success texts
 * into the message of their state, the entry pages return the required texts from their picker
 * checks, and the list page shows the access refusals as toasts.
 */
#pragma once
// Messages of the expense and income state objects: English in both languages but the success texts.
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
// Both languages start with a space because TypeListCubit::deleteType puts the type's name
// directly in front: a type named Rent gives "Rent Delete Successfully".
inline constexpr uikit::Tx deleteSuccessfully{" Delete Successfully", " সফলভাবে মুছে ফেলা হয়েছে"};
inline constexpr uikit::Tx expenseTypeAdded = {"Expense type add successfully", "খরচের ধরন সফলভাবে যোগ হয়েছে"};
inline constexpr uikit::Tx incomeTypeAdded = {"Income type add successfully", "আয়ের ধরন সফলভাবে যোগ হয়েছে"};
inline constexpr uikit::Tx expenseAdded{"Expense add successfully", "খরচ সফলভাবে যোগ হয়েছে"};
inline constexpr uikit::Tx expenseUpdated{"Expense update successfully", "খরচ সফলভাবে হালনাগাদ হয়েছে"};
inline constexpr uikit::Tx incomeAdded{"add successfully", "সফলভাবে যোগ হয়েছে"};
inline constexpr uikit::Tx incomeUpdated{"update successfully", "সফলভাবে হালনাগাদ হয়েছে"};
inline constexpr uikit::Tx updateSuccessfully = {"Update successfully", "সফলভাবে আপডেট হয়েছে"};

inline constexpr uikit::Tx noEditAccess{"You don't have edit access!", "আপনার সম্পাদনার অনুমতি নেই!"};
inline constexpr uikit::Tx noDeleteAccess{"You don't have delete access!", "আপনার মুছে ফেলার অনুমতি নেই!"};

}  // namespace expenses::texts
