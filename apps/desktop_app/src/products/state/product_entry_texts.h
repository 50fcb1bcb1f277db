/*
 * Pairs an English text with its Bangla one for what product entry can tell the user, so the
 * wording stays here while the checks that pick a message live with the validators. Those pass a
 * pair to uikit::tr2 to get the text in the current language. The constants are inline, so several
 * source files can include this header without duplicate definitions.
 */
#pragma once
// Messages of product entry: field rules, save warnings and the entry's own failures.
#include "uikit/l10n.h"

namespace products::entry_texts {

using uikit::Tx;

inline constexpr Tx productNameRequired{"Product name is required!", "পণ্যের নাম দিতে হবে"};
inline constexpr Tx productNameExists{"Product name already existed!", "পণ্যের নাম আগে থেকেই আছে!"};
inline constexpr Tx barcodeRequired{"Product Barcode is Required", "পণ্যের বারকোড দিতে হবে"};
inline constexpr Tx barcodeExists{"Product Code already existed!", "পণ্যের কোড আগে থেকেই আছে!"};
// Shared by the warranty days, discount and opening stock fields for text that cannot be read as a
// number; the batch quantity answers with invalidQuantity instead.
inline constexpr Tx invalidValue{"Invalid Value", "সংখ্যাটি সঠিক নয়।"};
inline constexpr Tx warrantyDaysRequired{"Warranty days is required!", "ওয়ারেন্টি সময় দিতে হবে!"};
inline constexpr Tx warrantyDaysAbove0{"Warranty days should be greater than zero",
                                       "ওয়ারেন্টি সময় শূন্যের বেশি হতে হবে"};
inline constexpr Tx discountAmountBelow0{"Discount can not be less than 0", "ডিসকাউন্ট মূল্য 0% এর কম হতে পারে না"};
// An amount equal to the MRP does not bring this up: with an MRP of 100, a discount of 100 passes
// and 100.5 is refused.
inline constexpr Tx discountAboveMrp{"Discount price can not be greater than MRP",
                                     "ডিসকাউন্ট মূল্য এমআরপি এর চেয়ে বেশি হতে পারে না৷"};
inline constexpr Tx openingStockRequired{"Opening stock is required!", "ওপেনিং স্টক দিতে হবে।"};
// Wins over openingStockAbove0 when both apply: with 7 already in batches, a typed 0 gets this
// message.
inline constexpr Tx openingStockBelowBatches{"Opening stock can not less than total batch quantity",
                                             "ওপেনিং স্টক মোট ব্যাচ পরিমাণের কম হতে পারে না"};
inline constexpr Tx openingStockAbove0{"Opening stock should be greater than 0!", "ওপেনিং স্টক ০-এর বেশি হতে হবে।"};


// Also the answer to a text of spaces, because serialEntryValidator trims before it tests for
// empty.
inline constexpr Tx serialRequired{"Please give serial no!", "সিরিয়াল নম্বর দিন!"};
inline constexpr Tx serialExists{"This serial no already existed!", "এই সিরিয়াল নম্বর আগে থেকেই আছে!"};
inline constexpr Tx soldSerial{"You cannot remove sales product serials", "বিক্রিত পণ্যের সিরিয়াল মুছে ফেলা যাবে না"};

inline constexpr Tx batchNoRequired{"Batch number is required!", "ব্যাচ নম্বর দিতে হবে!"};
inline constexpr Tx batchNoExists{"Batch No. already existed!", "ব্যাচ নম্বর আগে থেকেই আছে!"};
inline constexpr Tx quantityRequired{"Quantity is Required!", "পরিমাণ দিতে হবে!"};
inline constexpr Tx invalidQuantity{"Invalid Quantity!", "পরিমাণ সঠিক নয়!"};
inline constexpr Tx quantityAbove0{"Quantity should be greater than 0!", "পরিমাণ ০-এর বেশি হতে হবে!"};
inline constexpr Tx expiryBeforeMfg{"Exp date can not before mfg date", "মেয়াদ শেষের তারিখ উৎপাদনের তারিখের আগে হতে পারে না"};

inline constexpr Tx productNotFound{"Product not found", "পণ্য পাওয়া যায়নি"};
inline constexpr Tx noWriteAccess{"You don't have edit access!", "আপনার সম্পাদনার অনুমতি নেই!"};

inline constexpr Tx productAdded{"Product add successfully", "পণ্য সফলভাবে যোগ হয়েছে"};
inline constexpr Tx productUpdated{"Product update successfully", "পণ্য সফলভাবে আপডেট হয়েছে"};
}  // namespace products::entry_texts
