/*
 * Pairs an English text with its Bangla counterpart for the labels of the product details page.
 * Each is an inline constexpr Tx, so the files that include the header share one object per text
 * and nothing is built at run time. The slots are positional, English first and Bangla second: a
 * swapped pair would still compile and show the wrong language. A Tx holds both languages, so the
 * choice between them falls where the text is shown, not here.
 */
#pragma once
// Texts of the product details page.
#include "uikit/l10n.h"

namespace products::details_screen {

using uikit::Tx;

inline constexpr Tx kName{"Name", "নাম"};
inline constexpr Tx kBarcode{"Barcode", "বারকোড"};
inline constexpr Tx kInfo{"Info", "তথ্য"};
inline constexpr Tx kActivity{"Activity", "একটিভিটি"};
// Both slots hold the same letters, so this text does not change with the language.
inline constexpr Tx kSn{"SN", "SN"};
inline constexpr Tx kCategory{"Category", "ক্যাটাগরি"};
inline constexpr Tx kPurchasePrice{"Purchase Price", "ক্রয় মূল্য"};
inline constexpr Tx kMrp{"MRP", "এমআরপি"};
inline constexpr Tx kProfit{"Profit", "মুনাফা"};
inline constexpr Tx kOpeningQuantity{"Opening Quantity", "প্রারম্ভিক পরিমাণ"};
inline constexpr Tx kNetWeight{"Net Weight", "নেট ওজন"};
inline constexpr Tx kUnit{"Unit", "ইউনিট"};
inline constexpr Tx kBatchNo{"Batch No.", "ব্যাচ নং"};
inline constexpr Tx kRemainingStock{"Remaining Stock", "অবশিষ্ট স্টক"};
inline constexpr Tx kEntryDate{"Entry Date", "এন্ট্রির তারিখ"};
inline constexpr Tx kExpirationDate{"Expiration Date", "মেয়াদ শেষের তারিখ"};
inline constexpr Tx kNoBatchStock{"No Batch wise stock", "ব্যাচ অনুযায়ী কোনো স্টক নেই"};
inline constexpr Tx kVat{"VAT", "ভ্যাট"};
inline constexpr Tx kVatIncluded{"VAT Included", "ভ্যাট সহ"};
inline constexpr Tx kMinStockLevel{"Min Stock Level", "সর্বনিম্ন স্টক"};
inline constexpr Tx kDiscount{"Discount", "ডিসকাউন্ট"};
inline constexpr Tx kDiscountAmount{"Discount Amount", "ডিসকাউন্টের পরিমাণ"};
inline constexpr Tx kNote{"Note", "নোট"};
inline constexpr Tx kStockAdjust{"Stock Adjust", "স্টক সমন্বয়"};
inline constexpr Tx kTransactionType{"Transaction Type", "লেনদেনের ধরন"};
inline constexpr Tx kDate{"Date", "তারিখ"};
inline constexpr Tx kQuantity{"Quantity", "পরিমাণ"};
inline constexpr Tx kNoBatch{"No Batch", "ব্যাচ নেই"};
inline constexpr Tx kAction{"Action", "অ্যাকশন"};

}  // namespace products::details_screen
