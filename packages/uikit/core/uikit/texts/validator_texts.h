/*
 * Holds the wording that the field validators return, kept apart from the rules so that a text can
 * change without touching a check. A rule picks one constant for each way a value can fail, and
 * the bound in the wording, such as 100%, has to follow the bound in that rule.
 */
#pragma once
// Messages of the shared field validators. Pairs with one text are English in both languages.
#include "uikit/l10n.h"

namespace uikit::validator_texts {

inline constexpr Tx invalidValue{"Invalid Value", "সংখ্যাটি সঠিক নয়।"};
inline constexpr Tx discountAbove100{"Discount can not be greater than 100%", "ডিসকাউন্ট ১০০% এর বেশি হতে পারে না"};
inline constexpr Tx discountBelow0{"Discount can not be less than 0%", "ডিসকাউন্ট 0% এর কম হতে পারে না"};
inline constexpr Tx vatInclusiveHint{"If VAT included, Turn on Inclusive!",
                                     "যদি ভ্যাটযুক্ত থাকে তাহলে ইনক্লুসিভ অন করে দিন।"};
// The Bangla wording states the bound, 0 or more, while the English one asks for a real number.
inline constexpr Tx vatBelow0{"VAT should be real number!", "ভ্যাট ০-এর সমান অথবা বেশি হতে হবে।"};
inline constexpr Tx vatAbove100 = txSame("VAT can not greater than 100%");
inline constexpr Tx minStockRequired{"Min stock level is required!", "সর্বনিম্ন স্টক লেভেল দিতে হবে।"};
inline constexpr Tx notNegative = txSame("Should be greater than or equal 0!");
inline constexpr Tx aboveMrp = txSame("Shouldn't be greater than mrp!");
inline constexpr Tx belowPurchasePrice = txSame("Shouldn't be less than purchase price!");
inline constexpr Tx belowMinSalePrice = txSame("Shouldn't be less than min. sale price!");
inline constexpr Tx unitRequired{"Unit is required!", "ইউনিট দিতে হবে"};
inline constexpr Tx categoryRequired{"Category is required!", "ক্যাটাগরি দিতে হবে।"};
// Meant for a category that was typed but not selected; categoryRequired covers the missing text.
inline constexpr Tx selectCategory = txSame("Please Select a category");
inline constexpr Tx productNameRequired{"Product name is required!", "পণ্যের নাম দিতে হবে"};
inline constexpr Tx productNameExists = txSame("Product name already existed!");
inline constexpr Tx amountRequired = txSame("Amount is Required!");
inline constexpr Tx invalidAmount = txSame("Invalid amount!");
// Differs from invalidAmount only in its capital letter; amountPositiveValidator uses this one.
inline constexpr Tx invalidAmountCapital = txSame("Invalid Amount!");
inline constexpr Tx amountAbove0 = txSame("Amount should be greater than 0!");
inline constexpr Tx percentageAbove0 = txSame("Percentage should be greater than 0!");
inline constexpr Tx percentageAtMost100 = txSame("Percentage should be less than or equal 100!");

}  // namespace uikit::validator_texts
