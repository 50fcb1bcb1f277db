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

namespace purchases::texts {

inline constexpr uikit::Tx createPurchaseReturnFailed{"Couldn't Create Purchase Return!", "ক্রয় ফেরত তৈরি করা যায়নি!"};
inline constexpr uikit::Tx updatePurchaseReturnFailed{"Couldn't Update Purchase Return!", "ক্রয় ফেরত হালনাগাদ করা যায়নি!"};
inline constexpr uikit::Tx deletePurchaseReturnFailed{"Couldn't Delete Purchase Return!", "ক্রয় ফেরত মুছে ফেলা যায়নি!"};
inline constexpr uikit::Tx readPurchaseReturnFailed{"Couldn't read Purchase Return!", "ক্রয় ফেরত পড়া যায়নি!"};
// After the supplier's name.
inline constexpr uikit::Tx deletedSuccessfully{" Delete Successfully", " মুছে ফেলা হয়েছে"};

}  // namespace purchases::texts
