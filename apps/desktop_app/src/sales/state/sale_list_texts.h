#pragma once
// Messages of the sale list, the total sale list and the sale details, English and Bangla.
#include "uikit/l10n.h"

namespace sales::texts {

inline constexpr uikit::Tx saleEntryNotFound{"Sale entry not found", "বিক্রয়ের এন্ট্রি পাওয়া যায়নি"};
inline constexpr uikit::Tx deleteSuccessfully{" Delete Successfully", " সফলভাবে মুছে ফেলা হয়েছে"};

}  // namespace sales::texts
