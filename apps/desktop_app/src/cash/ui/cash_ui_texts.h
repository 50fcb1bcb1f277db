/*
 * Holds the labels of the cash screens as compile-time constants, so a screen names a text and
 * lets uikit pick the language when it is shown. Tx pairs an English text with a Bangla one, while
 * txSame gives one text for both languages. The summary pages use some entries whole and join
 * others from pieces, so a changed word can show up in several titles.
 */
#pragma once
// The visible texts of the cash book's screens, English and Bangla.
#include "uikit/l10n.h"

namespace cash::ui_texts {

using uikit::Tx;
using uikit::txSame;

// The Bangla texts of this pair are not literal: they say "received in total" and "gave in total".
inline constexpr Tx cashIn{"Cash In", "মোট পেলাম"};
inline constexpr Tx cashOut{"Cash Out", "মোট দিলাম"};
// The three mode names double as the first half of the cash in hand title, where a space and the
// balance text follow, as in "Bank Balance".
inline constexpr Tx cash{"Cash", "নগদ"};
inline constexpr Tx bank{"Bank", "ব্যাংক"};
inline constexpr Tx mobileBanking{"Mobile Banking", "মোবাইল ব্যাংকিং"};
inline constexpr Tx balance{"Balance", "ব্যালেন্স"};
inline constexpr Tx invalidMode = txSame("Invalid mode");
// The tooltip names what a click will do, not the current state: the pages show disableFilter
// while the filter is on.
inline constexpr Tx enableFilter = txSame("Enable Date wise Filter");
inline constexpr Tx disableFilter = txSame("Disable Date wise Filter");

inline constexpr Tx previousDayCash{"Previous Day Cash", "আগের দিনের ক্যাশ"};
inline constexpr Tx totalSales{"Total Sales", "মোট বিক্রয়"};
inline constexpr Tx totalSalesInCash{"Total Sales in Cash", "মোট নগদে বিক্রি"};
inline constexpr Tx totalSalesInDue{"Total Sales in Due", "মোট বাকিতে বিক্রি"};
inline constexpr Tx totalSalesReturn{"Total Sales Return", "মোট বিক্রয় ফেরত"};
inline constexpr Tx totalPurchaseInCash{"Total Purchase In Cash", "মোট নগদে ক্রয়"};
inline constexpr Tx totalPurchaseInDue{"Total Purchase In Due", "মোট বাকিতে ক্রয়"};
// Stands alone on the cash in hand tile, and is followed by inCash or inDue on the cash flow
// tiles, so it has to read well both ways.
inline constexpr Tx totalPurchaseReturn{"Total Purchase Return", "মোট ক্রয় ফেরত"};
inline constexpr Tx totalDueCollection{"Total Due Collection", "মোট বাকি আদায়"};
inline constexpr Tx totalPartyPayment{"Total Party Payment", "মোট পার্টি পেমেন্ট"};
inline constexpr Tx totalOtherIncome{"Total Other Income", "মোট অন্যান্য আয়"};
inline constexpr Tx totalOwnerCashIn{"Total Owner Cash In", "মোট মালিকের ক্যাশ ইন"};
inline constexpr Tx totalOwnerCashOut{"Total Owner Cash Out", "মোট মালিকের ক্যাশ আউট"};
inline constexpr Tx totalOtherExpense{"Total Other Expense", "মোট অন্যান্য খরচ"};
inline constexpr Tx totalCashInFromOther{"Total Cash In from Other", "অন্য মাধ্যম থেকে মোট ক্যাশ ইন"};
inline constexpr Tx totalCashOutToOther{"Total Cash Out to Other", "অন্য মাধ্যমে মোট ক্যাশ আউট"};
inline constexpr Tx totalReceive{"Total Receive", "মোট গ্রহণ"};
inline constexpr Tx totalPaid{"Total Paid", "মোট প্রদান"};
// This and the next four are pieces that flowTitle() joins with single spaces, so they carry no
// spaces at their ends. The order of the words is set there and is the same in both languages.
inline constexpr Tx total{"Total", "মোট"};
inline constexpr Tx saleReturn{"Sale Return", "বিক্রয় ফেরত"};
inline constexpr Tx inCash{"In Cash", "নগদে"};
inline constexpr Tx inDue{"In Due", "বাকিতে"};
inline constexpr Tx paymentReceived{"Payment Received", "পেমেন্ট গ্রহণ"};

inline constexpr Tx sn = txSame("SN");
inline constexpr Tx transactions{"Transactions", "লেনদেন"};
inline constexpr Tx date{"Date", "তারিখ"};
inline constexpr Tx time{"Time", "সময়"};
inline constexpr Tx amount{"Amount", "পরিমাণ"};
inline constexpr Tx note{"Note", "নোট"};
inline constexpr Tx action{"Action", "অ্যাকশন"};
inline constexpr Tx type{"Type", "ধরন"};
inline constexpr Tx addNew{"Add New", "নতুন যোগ করুন"};
inline constexpr Tx payMode{"Pay Mode", "পেমেন্ট মাধ্যম"};
inline constexpr Tx save{"Save", "সংরক্ষণ করুন"};
inline constexpr Tx update{"Update", "হালনাগাদ করুন"};
// Named so because delete is a C++ keyword.
inline constexpr Tx deleteWord{"Delete", "মুছুন"};

inline constexpr Tx from = txSame("From");
inline constexpr Tx to = txSame("To");
// The star is part of the text here and in toRequired; from and to are the same labels without it.
inline constexpr Tx fromRequired = txSame("From*");
inline constexpr Tx toRequired = txSame("To*");
inline constexpr Tx totalFundTransfer = txSame("Total Fund Transfer:");
inline constexpr Tx fundTransferDetails = txSame("Fund Transfer Details");
inline constexpr Tx fundTransferItem = txSame("Fund Transfer");
// The space at the end belongs to the text and keeps it apart from whatever follows; accountNo and
// currentBalance end in one too, and optional begins with one.
inline constexpr Tx transferBy = txSame("Transfer By ");
inline constexpr Tx accountNo = txSame("A/C : ");
inline constexpr Tx addNewFundTransfer = txSame("Add New Fund Transfer");
inline constexpr Tx updateFundTransfer = txSame("Update Fund Transfer");
inline constexpr Tx optional = txSame(" (Optional)");
inline constexpr Tx currentBalance = txSame("Current Balance: ");

inline constexpr Tx ownerCashIn{"Owner Cash In", "মালিকের ক্যাশ ইন"};
inline constexpr Tx ownerCashOut{"Owner Cash Out", "মালিকের ক্যাশ আউট"};
inline constexpr Tx ownerCashInDetails{"Owner Cash In Details", "মালিকের ক্যাশ ইনের বিবরণ"};
inline constexpr Tx ownerCashOutDetails{"Owner Cash Out Details", "মালিকের ক্যাশ আউটের বিবরণ"};
inline constexpr Tx cashInHand{"Cash In hand", "হাতে নগদ"};
inline constexpr Tx noOwnerCash = txSame("No Owner Cash");
inline constexpr Tx found = txSame("found");

}  // namespace cash::ui_texts
