/*
 * Pairs each caption of the product list with its English and its Bangla wording, in that order,
 * as compile-time constants. Being inline, they can be included by several sources without a
 * duplicate definition, and a caption's language is picked where it is shown, not here.
 */
#pragma once
// Texts of the product list.
#include "uikit/l10n.h"

namespace products::list_screen {

using uikit::Tx;

inline constexpr Tx kTotalProduct{"Total Product", "মোট পণ্য"};
inline constexpr Tx kSearchProducts{"Search Products", "পণ্য সার্চ করুন"};
inline constexpr Tx kBulkUpdate{"Bulk Update", "বাল্ক আপডেট"};
inline constexpr Tx kSelectCategory{"Select Category", "ক্যাটাগরি নির্বাচন করুন"};
inline constexpr Tx kSelectBrand{"Select Brand", "ব্র্যান্ড নির্বাচন করুন"};
// The same text stands in both places, so this column head does not change with the language.
inline constexpr Tx kSn{"SN", "SN"};
inline constexpr Tx kName{"Name", "নাম"};
inline constexpr Tx kCategory{"Category", "ক্যাটাগরি"};
inline constexpr Tx kPurchase{"Purchase", "ক্রয়"};
inline constexpr Tx kMrp{"MRP", "এমআরপি"};
inline constexpr Tx kProfit{"Profit", "মুনাফা"};
inline constexpr Tx kAction{"Action", "অ্যাকশন"};
inline constexpr Tx kClear{"Clear", "মুছুন"};
inline constexpr Tx kDelete{"Delete", "ডিলিট"};

}  // namespace products::list_screen
