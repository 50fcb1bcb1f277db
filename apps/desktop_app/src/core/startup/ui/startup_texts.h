#pragma once
// Texts of the splash page and the start-up error dialog.
#include "uikit/l10n.h"

namespace core::startup_texts {

using uikit::Tx;

inline constexpr Tx initializationError{"Initialization error!", "শুরু করতে সমস্যা হয়েছে!"};
inline constexpr Tx initializationErrorMessage{
    "Something went wrong during initialize the app.\nFor further assistance, go to the following link:\n",
    "অ্যাপ চালু করার সময় কিছু একটা ভুল হয়েছে।\nআরও সহায়তার জন্য নিচের লিংকে যান:\n"};
inline constexpr Tx retry{"Retry", "আবার চেষ্টা করুন"};

}  // namespace core::startup_texts
