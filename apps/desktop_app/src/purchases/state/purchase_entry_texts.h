/*
 * Holds the purchase entry's messages as constant pairs, English first and Bangla second. Code
 * picks a pair by name and passes it to `uikit::tr2` for the text to show, as the bill number
 * check does. Both halves are plain string literals, so the compiler would not notice them
 * swapped. The Bangla text needs this source to stay in UTF-8.
 */
#pragma once
// Messages of the purchase entry, English and Bangla.
#include "uikit/texts/kit_texts.h"
#include "uikit/l10n.h"

namespace purchases::texts {

inline constexpr uikit::Tx noWritePermission{"You don't have permission to do this", "আপনার এটি করার অনুমতি নেই"};
// With `generalSupplierNoAdvance` this leaves a general supplier only exact payment: on a bill of
// 500, paying 400 leaves 100 due and paying 600 leaves 100 in advance, and each has its own
// message.
inline constexpr uikit::Tx generalSupplierNoDue{"General Supplier can't due payment",
                                                "সাধারণ সরবরাহকারী বাকি রাখতে পারবেন না"};
inline constexpr uikit::Tx selectParty{"Select a Party to Continue", "চালিয়ে যেতে একটি পার্টি নির্বাচন করুন"};
inline constexpr uikit::Tx emptyCart{"No product selected. Please add at least one product!",
                                     "কোনো পণ্য নির্বাচন করা হয়নি। অন্তত একটি পণ্য যোগ করুন!"};
inline constexpr uikit::Tx crossCreditLimit{"Cross Credit Limit", "ক্রেডিট সীমা অতিক্রম করেছে"};
inline constexpr uikit::Tx generalSupplierNoAdvance{"General Supplier can't Advance payment",
                                                    "সাধারণ সরবরাহকারী অগ্রিম পরিশোধ করতে পারবেন না"};
inline constexpr uikit::Tx insufficientFunds{
    "Your account has insufficient funds. Please update your payment method.",
    "আপনার অ্যাকাউন্টে পর্যাপ্ত টাকা নেই। অনুগ্রহ করে পেমেন্ট পদ্ধতি পরিবর্তন করুন।"};
inline constexpr uikit::Tx discountAboveSubtotal{"Discount price can not be greater than MRP",
                                                 "ডিসকাউন্ট মূল্য এমআরপি এর চেয়ে বেশি হতে পারে না৷"};
// `purchaseBillNoProblem` tests for this before `billNoExists`, so a number made of blanks alone
// is reported as missing and is not looked up.
inline constexpr uikit::Tx billNoRequired{"Purchase Bill No is Required", "ক্রয়ের বিল নং দিতে হবে"};
// Letter case does not make a number different: a typed "INV-7" is refused when the list holds
// "inv-7".
inline constexpr uikit::Tx billNoExists{"Purchase Bill No already existed!", "ক্রয়ের বিল নং আগে থেকেই আছে!"};
inline constexpr uikit::Tx payModeRequired{"Payment Method is required!", "পেমেন্ট পদ্ধতি দিতে হবে!"};
inline constexpr uikit::Tx paidNegative{"Paid Amount should be greater than 0!", "পরিশোধিত টাকা ০ এর বেশি হতে হবে!"};
inline constexpr uikit::Tx purchaseAdded{"Purchase add successfully", "ক্রয় সফলভাবে যোগ হয়েছে"};
inline constexpr uikit::Tx purchaseUpdated{"Purchase update successfully", "ক্রয় সফলভাবে হালনাগাদ হয়েছে"};
inline constexpr uikit::Tx smsSent{"Sms sent successfully", "এসএমএস সফলভাবে পাঠানো হয়েছে"};
// Takes its value from the shared kit text, so a change of wording there shows up here as well.
inline constexpr uikit::Tx somethingWentWrong = uikit::kit_texts::somethingWentWrong;
// The blank at the end of both texts is part of the message; code that compares or joins it has to
// allow for that.
inline constexpr uikit::Tx noSmsLeft{"You have 0 sms left ", "আপনার আর কোনো এসএমএস বাকি নেই "};
inline constexpr uikit::Tx noInternet{"No Internet Connection!", "ইন্টারনেট সংযোগ নেই!"};

// The line editor.
inline constexpr uikit::Tx serialRequiredForWarranty{"Product serial number is required to manage warranty!",
                                                     "ওয়ারেন্টি রাখতে পণ্যের সিরিয়াল নম্বর দিতে হবে!"};
inline constexpr uikit::Tx selectProduct{"Select a product to continue", "চালিয়ে যেতে একটি পণ্য নির্বাচন করুন"};
// Two blanks before "must", as the shop's other screens show it.
inline constexpr uikit::Tx serialCountMismatch{"Product Quantity and serials Number of  must be equal!",
                                               "পণ্যের পরিমাণ এবং সিরিয়াল নম্বরের সংখ্যা সমান হতে হবে!"};
inline constexpr uikit::Tx productAlreadyAdded{"This Product Already Added", "এই পণ্যটি আগেই যোগ করা হয়েছে"};
inline constexpr uikit::Tx noProductFound{"No Product Found!", "কোনো পণ্য পাওয়া যায়নি!"};
inline constexpr uikit::Tx soldSerialKept{"You cannot remove sales product serials",
                                          "বিক্রিত পণ্যের সিরিয়াল সরানো যাবে না"};
inline constexpr uikit::Tx priceNotPositive{"Price should be greater than 0!", "মূল্য ০ এর বেশি হতে হবে!"};
// This and the two minimum sale price messages describe one chain: purchase price, then minimum
// sale price, then MRP, with equal values allowed. For a purchase price of 80 and an MRP of 100, a
// minimum sale price from 80 to 100 fits.
inline constexpr uikit::Tx mrpBelowPrice{"MRP price should be greater than or equal purchase price",
                                         "এমআরপি ক্রয়মূল্যের সমান বা বেশি হতে হবে"};
inline constexpr uikit::Tx minSaleAboveMrp{"MRP price should Not be greater than MRP",
                                           "সর্বনিম্ন বিক্রয়মূল্য এমআরপি এর বেশি হতে পারবে না"};
inline constexpr uikit::Tx minSaleBelowPrice{"Min Sale price should be greater than or equal purchase price",
                                             "সর্বনিম্ন বিক্রয়মূল্য ক্রয়মূল্যের সমান বা বেশি হতে হবে"};
inline constexpr uikit::Tx quantityNotPositive{"Quantity should be greater than 0!", "পরিমাণ ০ এর বেশি হতে হবে!"};
inline constexpr uikit::Tx batchRequired{"Batch number is required!", "ব্যাচ নং দিতে হবে।"};
inline constexpr uikit::Tx batchExists{"Batch No. already existed!", "ব্যাচ নং আগে থেকেই আছে!"};
// The wording rules out only an expiry earlier than manufacture, not the same date for both.
inline constexpr uikit::Tx expiryBeforeMfg{"Exp date can not before mfg date",
                                           "মেয়াদ শেষের তারিখ উৎপাদনের তারিখের আগে হতে পারে না"};

}  // namespace purchases::texts
