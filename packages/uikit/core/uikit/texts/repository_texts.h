/*
 * Pairs an English and a Bangla wording for each failure, as compile-time constants grouped by the
 * area whose operation failed. Texts ending in "Failed" are general: they name the operation and
 * not its cause. The "InUse" and "Missing" texts give a cause. Both languages of a pair must carry
 * the same message and the same placeholders, because a text with %1 is incomplete until its user
 * has filled it in.
 */
#pragma once
// Failure texts that repositories answer and the screens show, English and Bangla.
#include "uikit/l10n.h"

namespace uikit::repository_texts {

// Settings: additional charges.
inline constexpr Tx insertAdditionalChargeFailed{"Couldn't Insert Additional Charge!", "অতিরিক্ত চার্জ যোগ করা যায়নি!"};
inline constexpr Tx updateAdditionalChargeFailed{"Couldn't Update Additional Charge!",
                                                 "অতিরিক্ত চার্জ হালনাগাদ করা যায়নি!"};
inline constexpr Tx deleteAdditionalChargeFailed{"Couldn't Delete Additional Charge!", "অতিরিক্ত চার্জ মুছে ফেলা যায়নি!"};
inline constexpr Tx readAdditionalChargesFailed{"Couldn't read Additional Charges!", "অতিরিক্ত চার্জগুলো পড়া যায়নি!"};
// Gives the reason a delete was refused, where deleteAdditionalChargeFailed only says that it did
// not happen.
inline constexpr Tx additionalChargeInUse{"This additional charge is used in vouchers. Could not delete!",
                                          "এই অতিরিক্ত চার্জটি ভাউচারে ব্যবহৃত হয়েছে। মুছে ফেলা যায়নি!"};

// Settings: pay modes.
inline constexpr Tx insertPayModeFailed{"Couldn't Insert Pay Mode!", "পেমেন্ট মাধ্যম যোগ করা যায়নি!"};
inline constexpr Tx updatePayModeFailed{"Couldn't Update Pay Mode!", "পেমেন্ট মাধ্যম হালনাগাদ করা যায়নি!"};
inline constexpr Tx deletePayModeFailed{"Couldn't Delete Pay Mode!", "পেমেন্ট মাধ্যম মুছে ফেলা যায়নি!"};
inline constexpr Tx readPayModesFailed{"Couldn't read Pay Modes!", "পেমেন্ট মাধ্যমগুলো পড়া যায়নি!"};
// The wording speaks of an account, in both languages, although the entry belongs to the pay
// modes.
inline constexpr Tx payModeInUse{"You have transaction with this account. Could not delete!",
                                 "এই অ্যাকাউন্টে আপনার লেনদেন আছে। মুছে ফেলা যায়নি!"};

// Settings: setting rows.
inline constexpr Tx updateSettingDetailsFailed{"Couldn't Update Setting Details!", "সেটিংস হালনাগাদ করা যায়নি!"};

// Cash: the money rows of vouchers.
inline constexpr Tx readTransactionsFailed{"Couldn't read Transactions!", "লেনদেনগুলো পড়া যায়নি!"};
// %1: the kind's content key.
inline constexpr Tx transactionTypeMissing{
    "The transaction type \"%1\" has not been synced to this device yet; nothing was saved.",
    "লেনদেনের ধরন \"%1\" এখনও এই ডিভাইসে আসেনি; কিছুই সংরক্ষণ করা হয়নি।"};
// The general read failure, with nothing to fill in; transactionTypeMissing above needs the
// content key and also tells the user that nothing was saved.
inline constexpr Tx readTransactionTypeFailed{"Couldn't read Transaction Type!", "লেনদেনের ধরন পড়া যায়নি!"};

// Menus and permissions.
inline constexpr Tx readMenuPermissionFailed{"Couldn't read Menu Permission!", "মেনুর অনুমতি পড়া যায়নি!"};

// Accounts: the local rows of the user and the business.
inline constexpr Tx updateUserProfileFailed{"Couldn't update user profile.", "ব্যবহারকারীর প্রোফাইল হালনাগাদ করা যায়নি।"};
// This pair concerns the business row and updateUserProfileFailed the user's own, so the two are
// not interchangeable.
inline constexpr Tx updateBusinessProfileFailed{"Couldn't Update Business Profile!",
                                                "ব্যবসার প্রোফাইল হালনাগাদ করা যায়নি!"};
inline constexpr Tx readBusinessTypesFailed{"Couldn't read Business Types!", "ব্যবসার ধরনগুলো পড়া যায়নি!"};
inline constexpr Tx readRolesFailed{"Couldn't read Roles!", "ভূমিকাগুলো পড়া যায়নি!"};

// Attachments: the files of record pictures.
inline constexpr Tx saveFileFailed{"Couldn't Save File!", "ফাইল সংরক্ষণ করা যায়নি!"};
inline constexpr Tx deleteFileFailed{"Couldn't Delete File!", "ফাইল মুছে ফেলা যায়নি!"};
// Saving, deleting and updating a file each have their own text, so the user can tell which step
// failed.
inline constexpr Tx updateFileFailed{"Couldn't Update File!", "ফাইল হালনাগাদ করা যায়নি!"};

}  // namespace uikit::repository_texts
