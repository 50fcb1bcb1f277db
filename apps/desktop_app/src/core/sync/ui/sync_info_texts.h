/*
 * Pairs each dialog label's English and Bengali wording in a compile-time constant.
 */
#pragma once
// Texts of the sync button and the "Sync Info." dialog.
#include "uikit/l10n.h"

namespace core::sync_texts {

inline constexpr uikit::Tx kTitle{"Sync Info.", "সিঙ্ক তথ্য।"};
inline constexpr uikit::Tx kName{"Name", "নাম"};
inline constexpr uikit::Tx kStatus{"Status", "অবস্থা"};
inline constexpr uikit::Tx kPending{"Pending:", "অপেক্ষমাণ:"};
inline constexpr uikit::Tx kToken{"Token  :", "টোকেন  :"};
inline constexpr uikit::Tx kClose{"Close", "বন্ধ করুন"};
inline constexpr uikit::Tx kRefusedTitle{"Refused by the server:", "সার্ভার গ্রহণ করেনি:"};
// The caller fills the numbered placeholders, so both wordings must keep the same ones: with 3 as
// %1 the English reads "3 change(s): " and then %2.
inline constexpr uikit::Tx kRefusedWhat{"%1 change(s): %2", "%1টি পরিবর্তন: %2"};
inline constexpr uikit::Tx kRefusedWhy{"Server (%1): %2", "সার্ভার (%1): %2"};
inline constexpr uikit::Tx kRetry{"Retry", "আবার পাঠান"};
inline constexpr uikit::Tx kDiscard{"Discard", "বাদ দিন"};

}  // namespace core::sync_texts
