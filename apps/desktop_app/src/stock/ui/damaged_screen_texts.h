/*
 * Holds each text as an English and Bengali pair, from which the pages pick one at display time
 * through uikit::tr2. The constants are inline, so several source files can include them and share
 * one definition. They have their own namespace because other stock screens use names such as kSn
 * and kAction too.
 */
#pragma once
// Texts of the damaged product screens.
#include "uikit/l10n.h"

namespace stock::damage_screen {

using uikit::Tx;

inline constexpr Tx kTotalProduct{"Total Product", "মোট পণ্য"};
inline constexpr Tx kSearchProducts{"Search Products", "পণ্য সার্চ করুন"};
inline constexpr Tx kSn{"SN", "SN"};
inline constexpr Tx kProduct{"Product", "পণ্য"};
inline constexpr Tx kUnitPrice{"Unit Price", "ইউনিট মূল্য"};
inline constexpr Tx kQuantity{"Quantity", "পরিমাণ"};
inline constexpr Tx kTotalPrice{"Total Price", "মোট দাম"};
// Heads the list column that shows the damage date; kept apart from kUpdate, which has the same
// wording.
inline constexpr Tx kUpdateColumn{"Update", "আপডেট"};
inline constexpr Tx kAction{"Action", "অ্যাকশন"};

inline constexpr Tx kEntryTitle{"Damaged Product Entry", "নতুন ক্ষতিগ্রস্ত পণ্য যোগ করুন"};
inline constexpr Tx kUpdateTitle{"Update Damaged Product", "আপডেট ড্যামেজড পণ্য"};
inline constexpr Tx kSelectProduct{"Select Product", "পণ্য নির্বাচন করুন"};
inline constexpr Tx kDate{"Date", "তারিখ"};
inline constexpr Tx kPurchasePrice{"Purchase Price", "ক্রয় মূল্য"};
inline constexpr Tx kUnit{"Unit", "ইউনিট"};
// Both texts end in a space, which keeps a text appended to them apart.
inline constexpr Tx kProductBatch{"Product Batch ", "প্রোডাক্ট ব্যাচ "};
inline constexpr Tx kSerialNumber{"Product Serial Number", "পণ্য সিরিয়াল নম্বর"};
inline constexpr Tx kTotal{"Total", "মোট"};
inline constexpr Tx kSubmit{"Submit", "সাবমিট"};
inline constexpr Tx kUpdate{"Update", "আপডেট"};
inline constexpr Tx kNoProductFound{"No Product Found!", "কোনো পণ্য পাওয়া যায়নি!"};
inline constexpr Tx kProductRequired{"Product is required!", "পণ্য আবশ্যক!"};
inline constexpr Tx kDateRequired{"Date is required!", "তারিখ আবশ্যক!"};
inline constexpr Tx kUnitRequired{"Unit is required!", "ইউনিট আবশ্যক!"};
inline constexpr Tx kBatchExpired{"This batch is expired", "এই ব্যাচের মেয়াদ শেষ"};

}  // namespace stock::damage_screen
