#pragma once
// Failure texts of the party repository, English and Bangla.
#include "uikit/l10n.h"

namespace parties::texts {

inline constexpr uikit::Tx insertPartyFailed{"Couldn't Insert Party!", "পার্টি যোগ করা যায়নি!"};
inline constexpr uikit::Tx updatePartyFailed{"Couldn't Update Party!", "পার্টি হালনাগাদ করা যায়নি!"};
inline constexpr uikit::Tx deletePartyFailed{"Couldn't Delete Party!", "পার্টি মুছে ফেলা যায়নি!"};
inline constexpr uikit::Tx readPartiesFailed{"Couldn't read Parties!", "পার্টিগুলো পড়া যায়নি!"};
inline constexpr uikit::Tx partyNotFound{"Party not found!", "পার্টি পাওয়া যায়নি!"};
inline constexpr uikit::Tx partyInUse{"You have transactions with this party, cannot be deleted",
                                      "এই পার্টির লেনদেন আছে, মুছে ফেলা যাবে না"};
// The opening balance is a money row of its own kind, which arrives with the master data.
inline constexpr uikit::Tx openingTypeMissing{
    "The opening balance cannot be saved yet: its transaction type has not been synced to this device. Nothing was "
    "saved; sync and try again.",
    "প্রারম্ভিক ব্যালেন্স এখনো সংরক্ষণ করা যাচ্ছে না: এর লেনদেনের ধরন এই ডিভাইসে সিঙ্ক হয়নি। কিছুই সংরক্ষণ হয়নি; "
    "সিঙ্ক করে আবার চেষ্টা করুন।"};

}  // namespace parties::texts
