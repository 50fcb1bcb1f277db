/*
 * Holds the help pages' texts as compile-time constants, which the widgets turn into the current
 * language when they show them.
 */
#pragma once
// Visible texts of the help pages (English, Bangla); txSame marks English-only texts.
#include "uikit/l10n.h"

namespace core::help_texts {
// Also shown after a failed load that leaves no items.
inline constexpr uikit::Tx noDataFound{"No Data Found!", "কোনো ডেটা পাওয়া যায়নি!"};
inline constexpr uikit::Tx offline{"This operation required internet connection",
                                   "এই কার্যকলাপের জন্য ইন্টারনেট সংযোগ প্রয়োজন"};
inline constexpr uikit::Tx emergencyOnly{"For Emergency Call Only", "শুধুমাত্র জরুরী কলের জন্য"};
// The help page adds ": " and the number itself.
inline constexpr uikit::Tx mobile{"Mobile", "মোবাইল"};
// Tooltip shared by the terms and player dialogs.
inline constexpr uikit::Tx close = uikit::txSame("Close");
inline constexpr uikit::Tx termsTitle = uikit::txSame("Terms And Conditions");
inline constexpr uikit::Tx termsHeading = uikit::txSame("AGREEMENT TO TERMS");
}  // namespace core::help_texts
