/*
 * Holds each message as an English and Bangla pair, in that order, so that the repository and the
 * damage entry share one wording. The constants are inline, so every source file that includes
 * them refers to the same objects.
 */
#pragma once
// Texts of damaged products: the repository's failure texts and the entry's messages.
#include "uikit/l10n.h"

namespace stock::damage_texts {

using uikit::Tx;

inline constexpr Tx insertFailed{"Couldn't Insert Damaged Product!", "নষ্ট পণ্য যোগ করা যায়নি!"};
inline constexpr Tx updateFailed{"Couldn't Update Damaged Product!", "নষ্ট পণ্য আপডেট করা যায়নি!"};
inline constexpr Tx deleteFailed{"Couldn't Delete Damaged Product!", "নষ্ট পণ্য মুছে ফেলা যায়নি!"};
inline constexpr Tx readFailed{"Couldn't read Damaged Products!", "নষ্ট পণ্য পড়া যায়নি!"};
inline constexpr Tx added{"Product damage add successfully", "নষ্ট পণ্য সফলভাবে যোগ করা হয়েছে"};
inline constexpr Tx updated{"Product damage updated successfully", "নষ্ট পণ্য সফলভাবে আপডেট করা হয়েছে"};
// Starts with a space in both languages because it is joined to the end of another text.
inline constexpr Tx deletedSuffix{" Deleted Successfully!", " সফলভাবে মুছে ফেলা হয়েছে!"};
inline constexpr Tx noWriteAccess{"You don't have write access!", "আপনার লেখার অনুমতি নেই!"};
inline constexpr Tx noDeleteAccess{"You don't have delete access!", "আপনার মুছে ফেলার অনুমতি নেই!"};
inline constexpr Tx quantityRequired{"Quantity is Required!", "পরিমাণ আবশ্যক!"};
inline constexpr Tx invalidQuantity{"Invalid quantity format", "পরিমাণের ফরম্যাট সঠিক নয়"};
inline constexpr Tx quantityPositive{"Quantity should be greater than 0!", "পরিমাণ ০ এর বেশি হতে হবে!"};
// Ends with a space in both languages so that a value can follow directly.
inline constexpr Tx quantityExceeds{"Quantity exceeds the available stock ", "পরিমাণ মজুদের চেয়ে বেশি "};

}  // namespace stock::damage_texts
