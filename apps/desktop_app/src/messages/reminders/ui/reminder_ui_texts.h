#pragma once
// The texts of the reminder screens.
#include "uikit/l10n.h"

namespace messages::reminder_ui_texts {
using uikit::Tx;
inline constexpr Tx reminders{"Reminders", "রিমাইন্ডারস"};
inline constexpr Tx sn{"SN", "ক্রমিক"};
inline constexpr Tx type{"Type", "টাইপ"};
inline constexpr Tx title{"Title", "শিরোনাম"};
inline constexpr Tx date{"Date", "তারিখ"};
inline constexpr Tx time{"Time", "সময়"};
inline constexpr Tx status{"Status", "অবস্থা"};
inline constexpr Tx action{"Action", "অ্যাকশন"};
inline constexpr Tx completed{"Completed", "সম্পন্ন"};
inline constexpr Tx expired{"Expired", "মেয়াদোত্তীর্ণ"};
inline constexpr Tx upcoming{"Upcoming", "আসন্ন"};
inline constexpr Tx deleteWord{"Delete", "ডিলিট"};
// "No." as in number: the Bangla abbreviation of a number, not the word for "no".
inline constexpr Tx no{"No", "নং"};
inline constexpr Tx save{"Save", "সেভ"};
}  // namespace messages::reminder_ui_texts
