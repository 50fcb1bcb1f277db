/*
 * Holds constant message pairs, one for each operation that can fail, with the English text first
 * and the Bangla text second. Both halves are plain string literals, so swapping them would still
 * compile and show the wrong language.
 */
#pragma once
// Failure texts of the fund transfer and owner cash repositories, English and Bangla.
#include "uikit/l10n.h"

namespace cash::texts {

inline constexpr uikit::Tx createFundTransferFailed{"Couldn't Create Fund Transfer!", "ফান্ড ট্রান্সফার তৈরি করা যায়নি!"};
inline constexpr uikit::Tx updateFundTransferFailed{"Couldn't Update Fund Transfer!",
                                                    "ফান্ড ট্রান্সফার হালনাগাদ করা যায়নি!"};
inline constexpr uikit::Tx deleteFundTransferFailed{"Couldn't Delete Fund Transfer!",
                                                    "ফান্ড ট্রান্সফার মুছে ফেলা যায়নি!"};
// Reading has a single text for the whole list, while create, update and delete each have their
// own.
inline constexpr uikit::Tx readFundTransfersFailed{"Couldn't read Fund Transfers!", "ফান্ড ট্রান্সফারগুলো পড়া যায়নি!"};

// Writes of owner cash have separate texts for cash in and cash out, so a new write operation
// needs a pair in both groups.
inline constexpr uikit::Tx createOwnerCashInFailed{"Couldn't Create Owner Cash In!", "মালিকের ক্যাশ ইন তৈরি করা যায়নি!"};
inline constexpr uikit::Tx updateOwnerCashInFailed{"Couldn't Update Owner Cash In!",
                                                   "মালিকের ক্যাশ ইন হালনাগাদ করা যায়নি!"};
inline constexpr uikit::Tx deleteOwnerCashInFailed{"Couldn't Delete Owner Cash In!", "মালিকের ক্যাশ ইন মুছে ফেলা যায়নি!"};
inline constexpr uikit::Tx createOwnerCashOutFailed{"Couldn't Create Owner Cash Out!",
                                                    "মালিকের ক্যাশ আউট তৈরি করা যায়নি!"};
inline constexpr uikit::Tx updateOwnerCashOutFailed{"Couldn't Update Owner Cash Out!",
                                                    "মালিকের ক্যাশ আউট হালনাগাদ করা যায়নি!"};
inline constexpr uikit::Tx deleteOwnerCashOutFailed{"Couldn't Delete Owner Cash Out!",
                                                    "মালিকের ক্যাশ আউট মুছে ফেলা যায়নি!"};
// Reading makes no such split: this one text covers both directions.
inline constexpr uikit::Tx readOwnerCashFailed{"Couldn't read Owner Cash!", "মালিকের ক্যাশ পড়া যায়নি!"};

}  // namespace cash::texts
