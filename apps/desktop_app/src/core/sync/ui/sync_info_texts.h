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

}  // namespace core::sync_texts
