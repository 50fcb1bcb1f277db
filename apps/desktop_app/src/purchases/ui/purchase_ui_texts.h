/*
 * Holds the wording of the purchase entry's line panel, discount and charges dialog and payment
 * panel as compile-time pairs, English first and Bangla second. The entries are plain constants
 * without logic, so the limits named in the messages must be kept in step with the code that
 * checks them.
 */
#pragma once
// Labels of the purchase entry's panels and dialogs, English and Bangla.
#include "uikit/l10n.h"

namespace purchases::texts {

inline constexpr uikit::Tx productLabel{"Product", "পণ্য"};
inline constexpr uikit::Tx quantityLabel{"Quantity", "পরিমাণ"};
// The asterisk is part of the label in both languages, in the usual way of marking a required
// field.
inline constexpr uikit::Tx unitLabel{"Unit*", "একক*"};
inline constexpr uikit::Tx purchasePriceLabel{"Purchase Price", "ক্রয় মূল্য"};
inline constexpr uikit::Tx mrpLabel{"MRP Price", "সর্বোচ্চ খুচরা মূল্য"};
inline constexpr uikit::Tx minSalePriceLabel{"Minimum Sale Price", "সর্বনিম্ন বিক্রয় মূল্য"};
inline constexpr uikit::Tx lineDiscountPercentLabel{"Discount (%)", "ডিসকাউন্ট (%)"};
inline constexpr uikit::Tx lineDiscountAmountLabel{"Discount Amount", "ডিসকাউন্ট মূল্য"};
inline constexpr uikit::Tx totalItem{"Total Item", "মোট আইটেম"};
inline constexpr uikit::Tx subTotal{"Sub Total", "মোট দাম"};
inline constexpr uikit::Tx addProduct{"Add Product", "পণ্য যোগ করুন"};
// The counterpart of addProduct for a line that already exists.
inline constexpr uikit::Tx updateLine{"Update", "আপডেট"};

inline constexpr uikit::Tx discountChargesTitle{"Discount & Additional charged", "ডিসকাউন্ট এবং অতিরিক্ত চার্জ"};
inline constexpr uikit::Tx discountLabel{"Discount", "ডিসকাউন্ট"};
inline constexpr uikit::Tx discountAmountLabel{"Discount Amount", "ডিসকাউন্ট মূল্য"};
inline constexpr uikit::Tx addNewCharge{"Add New Additional Charge", "অতিরিক্ত চার্জ যোগ করুন"};
inline constexpr uikit::Tx done{"Done", "সম্পন্ন"};
inline constexpr uikit::Tx invalidValue{"Invalid Value", "সংখ্যাটি সঠিক নয়।"};
// By this wording exactly 100% is still accepted: 100 passes and 100.5 is refused.
inline constexpr uikit::Tx discountAbove100{"Discount can not be greater than 100%", "ডিসকাউন্ট ১০০% এর বেশি হতে পারে না"};
// The percent form of the lower limit; discountBelow0 is the one for a discount given as an
// amount. Zero is accepted in both.
inline constexpr uikit::Tx discountBelow0Percent{"Discount can not be less than 0%", "ডিসকাউন্ট 0% এর কম হতে পারে না"};
inline constexpr uikit::Tx discountBelow0{"Discount can not be less than 0", "ডিসকাউন্ট মূল্য 0% এর কম হতে পারে না"};

inline constexpr uikit::Tx invoiceNo{"Invoice No", "রসিদ নম্বর"};
inline constexpr uikit::Tx dateLabel{"Date", "তারিখ"};
inline constexpr uikit::Tx selectSupplier{"Select Supplier", "সরবরাহকারী নির্বাচন করুন"};
inline constexpr uikit::Tx itemTotal{"Item Total", "মোট আইটেম"};
inline constexpr uikit::Tx inclVat{"Incl. VAT", "ভ্যাট সহ"};
inline constexpr uikit::Tx invoiceAmount{"Invoice Amount", "চালানের পরিমাণ"};
inline constexpr uikit::Tx paidAmount{"Paid Amount", "প্রদত্ত পরিমাণ"};
inline constexpr uikit::Tx status{"Status", "অবস্থা"};
// Due, paid and advance are three distinct payment states: something is still owed, all is
// settled, or more was paid than the bill asks.
inline constexpr uikit::Tx due{"Due", "বাকি"};
inline constexpr uikit::Tx paid{"Paid", "পরিশোধিত"};
inline constexpr uikit::Tx advance{"Advance", "অগ্রিম"};
inline constexpr uikit::Tx payMode{"Pay Mode", "পরিশোধের মাধ্যম"};
inline constexpr uikit::Tx sendPurchaseSms{"Send Purchase SMS", "ক্রয় এসএমএস পাঠান"};
// Full captions for the total owed to the supplier or by the supplier; payableKind and
// receivableKind are the short words for the same two directions.
inline constexpr uikit::Tx totalPayable{"Total Payable", "মোট দিতে হবে"};
inline constexpr uikit::Tx totalReceivable{"Total Receivable", "মোট পাবো"};
inline constexpr uikit::Tx save{"Save", "সেভ"};
// Update and updatePrint mirror save and savePrint for a bill that already exists, so a new
// caption for one pair usually needs its match in the other.
inline constexpr uikit::Tx update{"Update", "আপডেট"};
inline constexpr uikit::Tx savePrint{"Save & Print", "সেভ এন্ড প্রিন্ট"};
inline constexpr uikit::Tx updatePrint{"Update & Print", "আপডেট এবং প্রিন্ট"};
inline constexpr uikit::Tx payableKind{"Payable", "পেমেন্ট"};
inline constexpr uikit::Tx receivableKind{"Receivable", "প্রাপ্য"};
inline constexpr uikit::Tx noteTitle{"Note", "নোট"};
// English only.
inline constexpr uikit::Tx invalidAmount{"Invalid Amount!", "Invalid Amount!"};

}  // namespace purchases::texts
