#pragma once
// Messages of the installment receipt, list, amount edit and undo. English only where the
// screens show English only; the status words, the success and the SMS messages have their Bangla.
#include "uikit/texts/kit_texts.h"
#include "uikit/l10n.h"

namespace returns::installment_texts {
inline constexpr uikit::Tx received{"Payment Received successfully!", "পেমেন্ট সফলভাবে গ্রহণ করা হয়েছে!"};
inline constexpr uikit::Tx updated{"Installment updated successfully", "কিস্তি সফলভাবে আপডেট হয়েছে"};
inline constexpr uikit::Tx smsFailed = uikit::kit_texts::somethingWentWrong;
inline constexpr uikit::Tx noSmsLeft{"You have 0 sms left ", "You have 0 sms left "};
inline constexpr uikit::Tx offline{"No Internet Connection!", "No Internet Connection!"};
inline constexpr uikit::Tx amountRequired{"Amount is required!", "Amount is required!"};
inline constexpr uikit::Tx amountInvalid{"Invalid amount!", "Invalid amount!"};
inline constexpr uikit::Tx amountZero{"Amount cannot be zero!", "Amount cannot be zero!"};
inline constexpr uikit::Tx amountAboveDue{"Amount cannot be greater than due amount!",
                                          "Amount cannot be greater than due amount!"};
inline constexpr uikit::Tx payModeRequired{"Payment Method is required!", "পেমেন্ট মেথড দিতে হবে!"};
inline constexpr uikit::Tx noEditAccess{"You don't have edit access!", "আপনার সম্পাদনার অনুমতি নেই!"};
}  // namespace returns::installment_texts
