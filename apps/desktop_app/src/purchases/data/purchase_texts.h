#pragma once
// Failure texts of the purchase repository, English and Bangla.
#include "uikit/l10n.h"

namespace purchases::texts {

inline constexpr uikit::Tx createPurchaseFailed{"Couldn't Create Purchase!", "ক্রয় তৈরি করা যায়নি!"};
inline constexpr uikit::Tx updatePurchaseFailed{"Couldn't Update Purchase!", "ক্রয় হালনাগাদ করা যায়নি!"};
inline constexpr uikit::Tx deletePurchaseFailed{"Couldn't Delete Purchase!", "ক্রয় মুছে ফেলা যায়নি!"};
inline constexpr uikit::Tx readPurchaseFailed{"Couldn't read Purchase!", "ক্রয় পড়া যায়নি!"};
// A purchase return names the purchase line it sent back.
inline constexpr uikit::Tx hasPurchaseReturn{"You have purchase return with this Purchase",
                                             "এই ক্রয়ের সাথে ক্রয় ফেরত রয়েছে"};

}  // namespace purchases::texts
