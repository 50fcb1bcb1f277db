#pragma once
// Failure texts of the sale return repository, English and Bangla.
#include "uikit/l10n.h"

namespace returns::texts {

inline constexpr uikit::Tx createSaleReturnFailed{"Couldn't Create Sale Return!", "বিক্রয় ফেরত তৈরি করা যায়নি!"};
inline constexpr uikit::Tx updateSaleReturnFailed{"Couldn't Update Sale Return!", "বিক্রয় ফেরত হালনাগাদ করা যায়নি!"};
inline constexpr uikit::Tx deleteSaleReturnFailed{"Couldn't Delete Sale Return!", "বিক্রয় ফেরত মুছে ফেলা যায়নি!"};
inline constexpr uikit::Tx readSaleReturnFailed{"Couldn't read Sale Return!", "বিক্রয় ফেরত পড়া যায়নি!"};

}  // namespace returns::texts
