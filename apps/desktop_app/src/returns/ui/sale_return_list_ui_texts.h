/*
 * Holds the fixed words of the sale return screens as compile-time pairs, English first and Bangla
 * second. The constants are inline, so several source files can include them and share one object
 * each. They sit in returns::texts together with those of sale_return_ui_texts.h, so a name may be
 * declared in just one of the two headers; otherwise a source file that includes both won't
 * compile.
 */
#pragma once
// The texts of the sale return list, details and total list.
#include "uikit/l10n.h"

namespace returns::texts {

inline constexpr uikit::Tx listTitle{"Total Sales Return", "মোট বিক্রয় ফেরত"};
inline constexpr uikit::Tx listSearch{"Search Sale Return", "বিক্রয় রিটার্ন সার্চ করুন"};
inline constexpr uikit::Tx paid{"Paid", "পরিশোধিত"};
inline constexpr uikit::Tx due{"Due", "বাকি"};
inline constexpr uikit::Tx sn{"SN", "SN"};
inline constexpr uikit::Tx customer{"Customer", "কাস্টমার"};
inline constexpr uikit::Tx date{"Date", "তারিখ"};
inline constexpr uikit::Tx totalAmount{"Total Amount", "মোট টাকা "};
// The Bangla text is a counter ending that reads right only straight after a number, so the count
// has to come before it.
inline constexpr uikit::Tx items{"Items", "টি পণ্য"};
inline constexpr uikit::Tx status{"Status", "অবস্থা"};
inline constexpr uikit::Tx action{"Action", "অ্যাকশন"};
inline constexpr uikit::Tx deleteWord{"Delete", "ডিলিট"};
inline constexpr uikit::Tx name{"Name", "নাম"};
inline constexpr uikit::Tx inCash{"In Cash", "নগদে বিক্রি"};
inline constexpr uikit::Tx inDue{"In Due", "বাকিতে বিক্রি"};
inline constexpr uikit::Tx noDataFound{"No Data Found!", "কোনো ডেটা পাওয়া যায়নি!"};

// The details.
inline constexpr uikit::Tx itemName{"Item Name", "আইটেমের নাম"};
inline constexpr uikit::Tx invoiceNo{"Invoice No", "রসিদ নম্বর"};
inline constexpr uikit::Tx qtyUnit{"Qty/Unit", "পরিমাণ/ইউনিট"};
inline constexpr uikit::Tx price{"Price", "দাম"};
inline constexpr uikit::Tx amount{"Amount", "পরিমাণ"};
// The prefix keeps this apart from discount in sale_return_ui_texts.h, which shares the namespace.
inline constexpr uikit::Tx detailsDiscount{"Discount", "ডিসকাউন্ট"};
inline constexpr uikit::Tx detailsVat{"VAT", "ভ্যাট"};
// totalAmount above has the same English but another Bangla wording, so swapping the two changes
// what a Bangla user reads.
inline constexpr uikit::Tx detailsTotalAmount{"Total Amount", "মোট অ্যামাউন্ট"};
inline constexpr uikit::Tx priceAmount{"Price Amount", "দামের পরিমাণ"};
inline constexpr uikit::Tx billAmount{"Bill Amount", "বিলের পরিমাণ"};
inline constexpr uikit::Tx discountAndCharged{"Discount & Additional charged", "ডিসকাউন্ট এবং অতিরিক্ত চার্জ"};
inline constexpr uikit::Tx detailsPaidAmount{"Paid Amount", "প্রদত্ত পরিমাণ"};
inline constexpr uikit::Tx advance{"Advance", "অগ্রিম"};
inline constexpr uikit::Tx paymentMethod{"Payment Method", "পেমেন্ট মেথড"};
inline constexpr uikit::Tx note{"Note", "নোট"};
inline constexpr uikit::Tx notAvailable{"N/A", "N/A"};
inline constexpr uikit::Tx printInvoice{"Print Invoice", "ইনভয়েস প্রিন্ট"};

}  // namespace returns::texts
