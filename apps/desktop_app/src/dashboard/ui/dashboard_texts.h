/*
 * Holds the dashboard's fixed wording as compile-time pairs, the English text first and the Bangla
 * second. Being inline constexpr, the entries can be included from several source files and still
 * have one definition. Amounts and counts are not part of these texts.
 */
#pragma once
// The visible texts of the dashboard, English and Bangla.
#include "uikit/l10n.h"

namespace dashboard::texts {

using uikit::Tx;
using uikit::txSame;

// The money figures.
inline constexpr Tx cashInHand{"Cash In hand", "মোট ক্যাশ আছে"};
inline constexpr Tx cashIn{"Cash In", "মোট পেলাম"};
inline constexpr Tx cashOut{"Cash Out", "মোট দিলাম"};
// The bank card shows a count in brackets after this title and the next.
inline constexpr Tx cashInBank{"Cash In Bank", "ব্যাংকে নগদ অর্থ"};
inline constexpr Tx cashInMobileBanking{"Cash In Mobile Banking", "মোবাইল ব্যাংকিং নগদ"};
inline constexpr Tx totalProduct{"Total Product", "মোট পণ্য"};
inline constexpr Tx totalValue{"Total Value", "মোট মূল্য"};
inline constexpr Tx totalReceivable{"Total Receivable", "মোট পাবো"};
inline constexpr Tx totalPayable{"Total Payable", "মোট দিতে হবে"};
inline constexpr Tx paidToSupplier{"Paid to Supplier", "পেমেন্ট দিলাম"};
inline constexpr Tx dueCollection{"Due Collection", "বাকি আদায়"};

// The sales overview.
inline constexpr Tx todaySalesOverview = txSame("Today Sales Overview");
// For a period that does not start and end on the same day; otherwise the entry above is used.
inline constexpr Tx totalSaleOverview{"Total Sale Overview", "মোট বিক্রয়ের সংক্ষিপ্ত বিবরণ"};
inline constexpr Tx total{"Total", "মোট"};
inline constexpr Tx inCash{"In Cash", "নগদে বিক্রি"};
inline constexpr Tx inDue{"In Due", "বাকিতে বিক্রি"};
inline constexpr Tx cashLegend{"Cash", "ক্যাশ"};
inline constexpr Tx dueLegend{"Due", "বাকি"};

// The lists.
inline constexpr Tx viewMore{"View More", "আরও দেখুন"};
// This and the next four entries name the five list cards.
inline constexpr Tx topSellingSummary{"Top Selling Summary", "শীর্ষ বিক্রয় সারসংক্ষেপ"};
inline constexpr Tx upcomingReminders{"Upcoming Reminders", "আসন্ন রিমাইন্ডারসমূহ"};
inline constexpr Tx lowStockSummary{"Low Stock Summary", "স্বল্প স্টক সামারি"};
inline constexpr Tx expiringSoon{"Expiring Soon", "শীঘ্রই মেয়াদ শেষ হচ্ছে"};
inline constexpr Tx stockSummary{"Stock Summary", "স্টকের সারাংশ"};
inline constexpr Tx productName{"Product Name", "পণ্যের নাম"};
inline constexpr Tx quantity{"Quantity", "পরিমাণ"};
inline constexpr Tx type{"Type", "টাইপ"};
inline constexpr Tx title{"Title", "শিরোনাম"};
inline constexpr Tx date{"Date", "তারিখ"};
// Short names such as time and stock are also used outside this namespace, so keep the texts
// qualifier when using them.
inline constexpr Tx time{"Time", "সময়"};
inline constexpr Tx category{"Category", "ক্যাটাগরি"};
inline constexpr Tx stock{"Stock", "স্টক"};
inline constexpr Tx expDate{"Exp. Date", "মেয়াদোত্তীর্ণ তাং"};

}  // namespace dashboard::texts
