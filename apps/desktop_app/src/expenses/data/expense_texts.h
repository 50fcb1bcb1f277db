/*
 * Holds the messages a repository call hands back when it does not succeed, as compile-time
 * constants with a text for each operation and record kind. Those built with txSame carry a single
 * text, while the two delete refusals carry an English and a Bangla one. The type repository picks
 * its constant by kind and turns it into a string with tr2. Being inline, the constants can sit in
 * a header that several source files include.
 */
#pragma once
// Failure texts of the expense and income repositories (English only, as the repositories give
// them) and the refusals of a type's delete.
#include "uikit/l10n.h"

namespace expenses::texts {

inline constexpr uikit::Tx createExpenseFailed = uikit::txSame("Couldn't Create Expense!");
inline constexpr uikit::Tx createIncomeFailed = uikit::txSame("Couldn't Create Income!");
inline constexpr uikit::Tx readExpenseFailed = uikit::txSame("Couldn't Read Expense!");
inline constexpr uikit::Tx readIncomeFailed = uikit::txSame("Couldn't Read Income!");
inline constexpr uikit::Tx deleteExpenseFailed = uikit::txSame("Couldn't Delete Expense!");
inline constexpr uikit::Tx deleteIncomeFailed = uikit::txSame("Couldn't Delete Income!");
inline constexpr uikit::Tx updateExpenseFailed = uikit::txSame("Couldn't Update Expense!");
inline constexpr uikit::Tx updateIncomeFailed = uikit::txSame("Couldn't Update Income!");
inline constexpr uikit::Tx readSaleChargeFailed = uikit::txSame("Couldn't Read Sale Charge!");
inline constexpr uikit::Tx readCreatorFailed = uikit::txSame("Couldn't Read Expense Creator!");

// The type texts are reached through the type repository's per-kind name list, so new wording here
// needs no change there.
inline constexpr uikit::Tx createExpenseTypeFailed = uikit::txSame("Couldn't Create Expense Type!");
inline constexpr uikit::Tx createIncomeTypeFailed = uikit::txSame("Couldn't Create Income Type!");
inline constexpr uikit::Tx updateExpenseTypeFailed = uikit::txSame("Couldn't Update Expense Type!");
inline constexpr uikit::Tx updateIncomeTypeFailed = uikit::txSame("Couldn't Update Income Type!");
inline constexpr uikit::Tx deleteExpenseTypeFailed = uikit::txSame("Couldn't Delete Expense Type!");
inline constexpr uikit::Tx deleteIncomeTypeFailed = uikit::txSame("Couldn't Delete Other Income Type!");

// A delete that would leave records without their type, or touch a built-in type.
inline constexpr uikit::Tx typeInUse{"This type is used by saved records and can't be deleted!",
                                     "এই ধরনটি সংরক্ষিত রেকর্ডে ব্যবহৃত হয়েছে, তাই মুছে ফেলা যাবে না!"};
// Takes precedence over typeInUse: a built-in type that records also name is refused with this
// text.
inline constexpr uikit::Tx globalTypeLocked{"A built-in type can't be deleted!",
                                            "অন্তর্নির্মিত ধরন মুছে ফেলা যাবে না!"};

}  // namespace expenses::texts
