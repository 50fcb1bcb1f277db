/*
 * Holds the screens' captions as compile-time constants, each a pair of texts for the two
 * languages or, through txSame, one text that serves both.
 */
#pragma once
// Captions, titles and buttons of the expense and income screens, English and Bangla.
#include "uikit/l10n.h"

namespace expenses::ui_texts {

inline constexpr uikit::Tx balance{"Balance", "ব্যালেন্স"};
inline constexpr uikit::Tx cashInHand{"Cash In hand", "হাতে নগদ"};
inline constexpr uikit::Tx amount{"Amount", "পরিমাণ"};
inline constexpr uikit::Tx expenseType{"Expense Type", "খরচের ধরন"};
inline constexpr uikit::Tx incomeType{"Income Type", "আয়ের ধরন"};
inline constexpr uikit::Tx payMode{"Pay Mode", "পেমেন্ট মোড"};
inline constexpr uikit::Tx note{"Note", "নোট"};
// The leading space belongs to the text, so that it can directly follow a caption: "Note" gives
// "Note (Optional)".
inline constexpr uikit::Tx optional = uikit::txSame(" (Optional)");
inline constexpr uikit::Tx saleAdditionalExpense{"Sale Additional Expense", "বিক্রয়ের অতিরিক্ত খরচ"};
inline constexpr uikit::Tx noProductFound = uikit::txSame("No Product Found!");
// Ends in a blank so that a value can follow at once, as in "amount : 50".
inline constexpr uikit::Tx amountPrefix = uikit::txSame("amount : ");
// TypeDialog shows this on its button when adding a type, and the next one when it was given a
// type to change.
inline constexpr uikit::Tx save{"Save", "সংরক্ষণ"};
inline constexpr uikit::Tx update{"Update", "হালনাগাদ"};

inline constexpr uikit::Tx totalAmount{"Total Amount", "মোট পরিমাণ"};
inline constexpr uikit::Tx search{"Search", "খুঁজুন"};
// Heads the running number column, which TypeListPage counts from 1.
inline constexpr uikit::Tx sn = uikit::txSame("SN");
inline constexpr uikit::Tx type{"Type", "ধরন"};
inline constexpr uikit::Tx date{"Date", "তারিখ"};
inline constexpr uikit::Tx time{"Time", "সময়"};
inline constexpr uikit::Tx action{"Action", "অ্যাকশন"};
inline constexpr uikit::Tx expense{"Expense", "খরচ"};
inline constexpr uikit::Tx otherIncome{"Other Income", "অন্যান্য আয়"};
inline constexpr uikit::Tx paymentMethod{"Payment Method", "পেমেন্ট পদ্ধতি"};
inline constexpr uikit::Tx totalOtherExpense{"Total Other Expense", "মোট অন্যান্য খরচ"};
inline constexpr uikit::Tx enableFilter = uikit::txSame("Enable Date wise Filter");
inline constexpr uikit::Tx disableFilter = uikit::txSame("Disable Date wise Filter");
inline constexpr uikit::Tx noDataFound{"No Data Found!", "কোনো তথ্য পাওয়া যায়নি!"};

inline constexpr uikit::Tx otherExpenseDetails{"Other Expense Details", "অন্যান্য খরচের বিবরণ"};
inline constexpr uikit::Tx othersIncomeDetails = uikit::txSame("Others Income Details");
// Reads like incomeType in English but stays English in Bangla too, so the two are not
// interchangeable.
inline constexpr uikit::Tx incomeTypeColumn = uikit::txSame("Income Type");
// The blank at the end separates the caption from what is appended to it.
inline constexpr uikit::Tx expenseBy = uikit::txSame("Expense By ");

// The same words as expenseType, kept apart because this one is the title of the type list:
// changing it leaves the other caption alone.
inline constexpr uikit::Tx expenseTypeTitle{"Expense Type", "খরচের ধরন"};
inline constexpr uikit::Tx incomeTypesTitle{"Other Income Types", "অন্যান্য আয়ের ধরন"};
inline constexpr uikit::Tx searchExpenseType{"Search Expense Type", "খরচের ধরন খুঁজুন"};
inline constexpr uikit::Tx searchIncomeType{"Search Income Type", "আয়ের ধরন খুঁজুন"};
// Both the title of the add dialog and the label of its name field. The update dialog keeps this
// label too and differs only in its title, so a new wording here shows in both.
inline constexpr uikit::Tx addExpenseType{"Add New Expense Type", "নতুন খরচের ধরন যোগ করুন"};
inline constexpr uikit::Tx updateExpenseType{"Update Expense Type", "খরচের ধরন হালনাগাদ করুন"};
inline constexpr uikit::Tx addIncomeType{"Add New Income Type", "নতুন আয়ের ধরন যোগ করুন"};
inline constexpr uikit::Tx updateIncomeType{"Update Income Type", "আয়ের ধরন হালনাগাদ করুন"};
inline constexpr uikit::Tx typeName{"Type Name", "ধরনের নাম"};
inline constexpr uikit::Tx close{"Close", "বন্ধ"};

}  // namespace expenses::ui_texts
