/*
 * Holds the labels of the serial history page as compile-time pairs, the English text first and
 * the Bengali one second, so a change of wording has to be made in both halves.
 */
#pragma once
// Texts of the serial history page.
#include "uikit/l10n.h"

namespace products::serial_screen {

using uikit::Tx;

inline constexpr Tx kHeading{"Product History Details by Serials", "সিরিয়াল অনুযায়ী পণ্যের ইতিহাস"};
inline constexpr Tx kSearchSerial{"Search Serial", "সিরিয়াল খুঁজুন"};
inline constexpr Tx kEnterSerial{"Enter serial number", "সিরিয়াল নম্বর লিখুন"};
inline constexpr Tx kSeeDetails{"See Details", "বিস্তারিত দেখুন"};
inline constexpr Tx kNoHistory{"No History Found", "কোনো ইতিহাস পাওয়া যায়নি"};
// The trailing " - " is part of the label in both languages, as in kSales and kSalesReturn, so a
// value can be appended directly after it.
inline constexpr Tx kItemName{"Item Name - ", "পণ্যের নাম - "};
inline constexpr Tx kStatus{"Status", "অবস্থা"};
inline constexpr Tx kSold{"Sold", "বিক্রিত"};
inline constexpr Tx kNotSold{"Not Sold", "অবিক্রিত"};
inline constexpr Tx kOpeningEntry{"Opening Entry", "প্রারম্ভিক এন্ট্রি"};
inline constexpr Tx kPurchases{"Purchases", "ক্রয়"};
inline constexpr Tx kProductDetails{"Product Details", "পণ্যের বিস্তারিত"};
inline constexpr Tx kPurchaseDetails{"Purchase Details", "ক্রয়ের বিস্তারিত"};
inline constexpr Tx kDate{"Date", "তারিখ"};
inline constexpr Tx kSupplier{"Supplier", "সরবরাহকারী"};
inline constexpr Tx kSlipNo{"Slip No", "স্লিপ নং"};
inline constexpr Tx kSales{"Sales - ", "বিক্রয় - "};
inline constexpr Tx kInvoiceDetails{"Invoice Details", "ইনভয়েসের বিস্তারিত"};
inline constexpr Tx kCustomer{"Customer", "গ্রাহক"};
inline constexpr Tx kWarranty{"Warranty", "ওয়ারেন্টি"};
// Opens a bracket and leaves it open; the text put after it has to bring the closing one.
inline constexpr Tx kExpires{" (Expires: ", " (মেয়াদ: "};
inline constexpr Tx kNoDate{"No date", "তারিখ নেই"};
inline constexpr Tx kNoWarranty{"No warranty", "ওয়ারেন্টি নেই"};
// %1 takes the number of days, and both languages must keep it: with 30 the English text reads "30
// days".
inline constexpr Tx kWarrantyDays{"%1 days", "%1 দিন"};
inline constexpr Tx kSalesReturn{"Sales Return - ", "বিক্রয় ফেরত - "};
inline constexpr Tx kReturnSlipNo{"Return Slip No", "ফেরত স্লিপ নং"};

}  // namespace products::serial_screen
