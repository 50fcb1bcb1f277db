/*
 * Holds the wording that the backup and import pages share out between labels, dialogs and
 * buttons. The pages either bind a text to a widget or translate it with uikit::tr2 at the moment
 * of use.
 */
#pragma once
// Visible texts of the backup and import pages (English, Bangla); txSame marks English-only texts.
#include "uikit/l10n.h"

namespace core::backup_texts {
inline constexpr uikit::Tx dataBackup{"Data Backup", "ডেটা ব্যাকআপ"};
// Has no colon of its own: the page appends ": " and a line break before the folder.
inline constexpr uikit::Tx backupLocation{"Backup Location", "ব্যাকআপ লোকেশন"};
// Ends in its own colon, as does the digest caption below, so the page adds only a line break and
// the value.
inline constexpr uikit::Tx lastBackupAt = uikit::txSame("Last Backup At: ");
inline constexpr uikit::Tx sha256 = uikit::txSame("sha256: ");
inline constexpr uikit::Tx backupNow = uikit::txSame("Backup Now");

inline constexpr uikit::Tx importSuccessful{"Import Successful! 🎉", "তথ্য সফলভাবে আনা হয়েছে! 🎉"};
inline constexpr uikit::Tx dataAvailable{"Your data is now available for use.", "আপনার তথ্য এখন ব্যবহারের জন্য উপলব্ধ।"};
inline constexpr uikit::Tx businessType{"Business Type", "ব্যবসার ধরন"};
inline constexpr uikit::Tx clickToImport{"Click here to import Data", "তথ্য ইমপোর্ট করতে এখানে ক্লিক করুন"};
// Asked before the import starts; the request goes out only from the dialog's confirm callback.
inline constexpr uikit::Tx confirmImport{"Are You Sure,You Want to Import Data ? It takes few times to complete.",
                                         "আপনি কি নিশ্চিত, আপনি ডেটা আমদানি করতে চান? এটি সম্পূর্ণ করতে কিছুক্ষন সময় লাগে।"};
// Title of the warning whose body is limitationMessage, shown when the business's type is unknown
// or has no source business.
inline constexpr uikit::Tx limitation{"Limitation", "নির্দেশিকা"};
inline constexpr uikit::Tx limitationMessage{"Unfortunately, we are unable to share your business-related data.",
                                             "দুঃখিত, আমরা আপনার ব্যবসা-সম্পর্কিত ডেটা শেয়ার করতে পারছি না।"};
}  // namespace core::backup_texts
