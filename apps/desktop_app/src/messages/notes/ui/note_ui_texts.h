/*
 * Holds the labels of the note pages as compile-time pairs of English and Bangla, from which the
 * widgets take their text.
 */
#pragma once
// The texts of the note screens.
#include "uikit/l10n.h"

namespace messages::note_ui_texts {
using uikit::Tx;
inline constexpr Tx totalNotes{"Total Notes:", "মোট নোট:"};
inline constexpr Tx noteDetails{"Note Details", "নোটের বিবরণ"};
inline constexpr Tx noRecords{"Currently have no records!", "বর্তমানে কোনো রেকর্ড নেই!"};
inline constexpr Tx sn{"SN", "ক্রমিক"};
// Used as column title, card title, form title and field label alike, so a change shows in all of
// them.
inline constexpr Tx note{"Note", "নোট"};
inline constexpr Tx date{"Date", "তারিখ"};
inline constexpr Tx action{"Action", "অ্যাকশন"};
inline constexpr Tx search{"Search", "সার্চ করুন"};
inline constexpr Tx save{"Save", "সেভ"};
inline constexpr Tx update{"Update", "আপডেট"};
inline constexpr Tx preview{"Preview", "প্রিভিউ"};
inline constexpr Tx attachment{"Attachment", "সংযুক্তি"};
}  // namespace messages::note_ui_texts
