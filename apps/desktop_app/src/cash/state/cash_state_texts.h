/*
 * Defines compile-time uikit::Tx constants, so a message is chosen by name and becomes text only
 * when uikit::tr2 is called on it. uikit::txSame gives one wording for both languages, while a
 * braced pair holds the English text first and the Bengali text second. The fund transfer cubits
 * put the resulting text in the message of their state or return it from a validator.
 */
#pragma once
// Messages of the cash book's state objects: validation, results and refusals.
#include "uikit/l10n.h"

namespace cash::texts {

// The same in both languages.
inline constexpr uikit::Tx amountRequired = uikit::txSame("Amount is Required!");
// The fund transfer check uses this both for text that does not parse as a number and for a parsed
// value that is infinite or NaN.
inline constexpr uikit::Tx invalidAmount = uikit::txSame("Invalid amount!");
inline constexpr uikit::Tx invalidInfiniteAmount = uikit::txSame("Invalid Infinite/NaN amount!");
inline constexpr uikit::Tx amountAboveZero = uikit::txSame("Amount should be greater than 0!");
// A fund transfer gets this only when its From pay mode has no account number and the amount, in
// whole cents, is above the balance.
inline constexpr uikit::Tx insufficientBalance = uikit::txSame("Insufficient balance!");
inline constexpr uikit::Tx cashOutAboveCashInHand =
    uikit::txSame("Cash out amount should be less than or equal Cash-In Hand!");
inline constexpr uikit::Tx payModeRequired = uikit::txSame("Payment mode is Required!");
inline constexpr uikit::Tx fromAndToMustDiffer = uikit::txSame("From and To must differ");
inline constexpr uikit::Tx transferDeleted = uikit::txSame(" Fund Transfer Delete Successfully");

inline constexpr uikit::Tx noEditAccess{"You don't have edit access!", "আপনার সম্পাদনার অনুমতি নেই!"};
// Handed to removeVoucher as the refusal text when a fund transfer is deleted.
inline constexpr uikit::Tx noDeleteAccess{"You don't have delete access!", "আপনার মুছে ফেলার অনুমতি নেই!"};

// The cash counters and registers: English in both languages.
inline constexpr uikit::Tx counterDeleted = uikit::txSame("Counter deleted successfully");
inline constexpr uikit::Tx counterAdded = uikit::txSame("Counter added successfully");
inline constexpr uikit::Tx counterUpdated = uikit::txSame("Counter updated successfully");
inline constexpr uikit::Tx counterNumberRequired = uikit::txSame("Counter number is required.");
inline constexpr uikit::Tx invalidWholeNumber = uikit::txSame("Enter a valid whole number.");
inline constexpr uikit::Tx transferAdded{"add successfully", "সফলভাবে যোগ হয়েছে"};
inline constexpr uikit::Tx transferUpdated{"update successfully", "সফলভাবে হালনাগাদ হয়েছে"};
inline constexpr uikit::Tx registerStarted = {"Register started successfully", "রেজিস্টার সফলভাবে চালু হয়েছে"};
inline constexpr uikit::Tx registerClosed = {"Register closed successfully", "রেজিস্টার সফলভাবে বন্ধ হয়েছে"};
inline constexpr uikit::Tx openingBalanceRequired = uikit::txSame("Opening balance is required.");
inline constexpr uikit::Tx invalidOpeningAmount = uikit::txSame("Enter a valid amount.");
inline constexpr uikit::Tx selectCounterRequired{"Select Counter", "কাউন্টার নির্বাচন করুন"};

}  // namespace cash::texts
