/*
 * Gives the sale line editor its wording as constant pairs, English first and Bangla second, so
 * that a caller names a constant and leaves the choice of language to the kit that reads the pair.
 * The constants hold no state and need no order of calls. Being inline constexpr, each stays one
 * object however many source files include the header. The namespace is shared with the sale
 * list's texts, so a new name has to be unused there as well. The Bangla is typed directly instead
 * of escaped, so the file has to stay UTF-8.
 */
#pragma once
// Texts of the sale line editor: its checks, its fields and its messages.
#include "uikit/l10n.h"

namespace sales::texts {

inline constexpr uikit::Tx noProductFound{"No Product Found!", "কোনো পণ্য পাওয়া যায়নি!"};
inline constexpr uikit::Tx productAlreadyAdded{"This Product Already Added", "এই পণ্যটি আগেই যোগ করা হয়েছে"};
inline constexpr uikit::Tx serialAlreadyAdded{"This serial Number already added in your list!",
                                              "এই সিরিয়াল নম্বরটি আগেই আপনার তালিকায় যোগ করা হয়েছে!"};
// Has a counterpart for services, selectServiceToContinue. The labels, the required messages and
// the add texts come in the same product and service pairs, so a change of wording in one usually
// belongs in the other too.
inline constexpr uikit::Tx selectProductToContinue{"Select a product to continue", "চালিয়ে যেতে একটি পণ্য নির্বাচন করুন"};
inline constexpr uikit::Tx serialRequired{"Product serial number is required", "পণ্যের সিরিয়াল নম্বর দিতে হবে"};
// Two blanks between "of" and "must".
inline constexpr uikit::Tx serialCountMismatch{"Product Quantity and serials Number of  must be equal!",
                                               "পণ্যের পরিমাণ ও সিরিয়াল নম্বরের সংখ্যা সমান হতে হবে!"};
inline constexpr uikit::Tx selectServiceToContinue{"Select a service to continue",
                                                   "চালিয়ে যেতে একটি সার্ভিস নির্বাচন করুন"};
inline constexpr uikit::Tx selectBatchNumber{"Select Batch Number", "ব্যাচ নম্বর নির্বাচন করুন"};
// A warranty needs the voucher and supplier of the sold serial's stock.
inline constexpr uikit::Tx warrantyWithoutPurchase{
    "No purchase or supplier is recorded for serial %1, so its warranty cannot be kept. Record the "
    "supplier of this stock first.",
    "সিরিয়াল %1 এর কোনো ক্রয় বা সরবরাহকারী নেই, তাই এর ওয়ারেন্টি রাখা যাবে না। আগে এই স্টকের সরবরাহকারী যোগ করুন।"};

inline constexpr uikit::Tx productLabel{"Product", "পণ্য"};
inline constexpr uikit::Tx serviceLabel{"Service", "সার্ভিস"};
inline constexpr uikit::Tx productRequired{"Product is required!", "পণ্য দিতে হবে!"};
inline constexpr uikit::Tx serviceRequired{"Service is required!", "সার্ভিস দিতে হবে!"};
inline constexpr uikit::Tx batchExpired{"This batch is expired!", "এই ব্যাচের মেয়াদ শেষ!"};
inline constexpr uikit::Tx productSerialNumber{"Product Serial Number", "পণ্য সিরিয়াল নম্বর"};

// The star is part of the text in both languages, as in unitLabel; a field that adds its own mark
// would show two.
inline constexpr uikit::Tx priceLabel{"Price*", "দাম*"};
// Ends in a colon and a blank in both languages so that the amount can follow directly; trimming
// it would glue the two together. The same holds for vatColon and selectedCount.
inline constexpr uikit::Tx minimumSale{"Minimum Sale: ", "সর্বনিম্ন বিক্রয়: "};
// A missing, an unreadable and a too small price each have their own message, so the check has to
// tell these cases apart before it picks a text. Quantity has the same three.
inline constexpr uikit::Tx priceRequired{"Price is Required!", "দাম দিতে হবে!"};
inline constexpr uikit::Tx invalidPrice{"Invalid Price!", "দাম সঠিক নয়!"};
inline constexpr uikit::Tx priceAboveZero{"Price should be greater than 0!", "দাম ০ এর বেশি হতে হবে!"};
inline constexpr uikit::Tx priceBelowMinimum{"Price should be greater than minimum sale price",
                                             "দাম সর্বনিম্ন বিক্রয় মূল্যের বেশি হতে হবে"};
inline constexpr uikit::Tx priceAboveMrp{"Price should be less than or equal MRP", "দাম এমআরপির সমান বা কম হতে হবে"};
inline constexpr uikit::Tx overwritePriceLabel{"Overwrite Price", "মূল্য ওভাররাইট করুন"};
inline constexpr uikit::Tx overPriceTooLow{"Over Price should be greater than mrp Price!",
                                           "ওভার প্রাইস এমআরপির চেয়ে বেশি হতে হবে!"};
inline constexpr uikit::Tx quantityLabel{"Quantity", "পরিমাণ"};
inline constexpr uikit::Tx quantityRequired{"Quantity is Required!", "পরিমাণ দিতে হবে!"};
inline constexpr uikit::Tx invalidQuantity{"Invalid Quantity!", "পরিমাণ সঠিক নয়!"};
inline constexpr uikit::Tx quantityAboveZero{"Quantity should be greater than 0!", "পরিমাণ ০ এর বেশি হতে হবে!"};
inline constexpr uikit::Tx quantityExceedsStock{"Quantity exceeds stock!", "পরিমাণ স্টকের চেয়ে বেশি!"};
inline constexpr uikit::Tx unitLabel{"Unit*", "ইউনিট*"};
inline constexpr uikit::Tx unitRequired{"Unit is required!", "ইউনিট দিতে হবে"};
inline constexpr uikit::Tx noteLabel{"Note", "নোট"};
inline constexpr uikit::Tx vatLabel{"VAT", "ভ্যাট"};
inline constexpr uikit::Tx invalidVat{"Invalid VAT!", "ভ্যাট সঠিক নয়!"};
// The percent signs here and in vatAboveHundred are plain text. QString::arg treats a percent sign
// as a place marker only when a digit follows it, as in the %1 of warrantyWithoutPurchase, so a
// rewording should not put a digit right after one.
inline constexpr uikit::Tx vatBelowZero{"VAT can not be less than 0%", "ভ্যাট ০% এর কম হতে পারে না"};
inline constexpr uikit::Tx vatAboveHundred{"VAT can not be greater than 100%", "ভ্যাট ১০০% এর বেশি হতে পারে না"};

inline constexpr uikit::Tx subTotal{"Sub Total", "মোট দাম"};
inline constexpr uikit::Tx discountLabel{"Discount", "ডিসকাউন্ট"};
inline constexpr uikit::Tx vatColon{"VAT: ", "ভ্যাট: "};
inline constexpr uikit::Tx totalPrice{"Total Price", "মোট দাম"};
inline constexpr uikit::Tx addProduct{"Add Product", "পণ্য যোগ করুন"};
inline constexpr uikit::Tx addService{"Add Service", "সার্ভিস যোগ করুন"};
inline constexpr uikit::Tx updateLine{"Update", "আপডেট"};
inline constexpr uikit::Tx resetLine{"Reset", "রিসেট"};

inline constexpr uikit::Tx serialNo{"Serial No", "সিরিয়াল নং"};
inline constexpr uikit::Tx selectedCount{"Selected : ", "নির্বাচিত : "};

}  // namespace sales::texts
