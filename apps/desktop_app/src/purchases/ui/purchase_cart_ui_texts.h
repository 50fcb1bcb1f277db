/*
 * Keeps the interface texts as compile-time pairs, the English text first and the Bangla one
 * second, grouped by the part of the screen they belong to. A label built with txSame has a single
 * text for both languages. Some entries are fragments meant to be joined with a value, so a space
 * at their start or end is part of the text and must survive editing. Being inline constexpr, each
 * constant is one shared object across the sources that include it.
 */
#pragma once
// Labels of the purchase cart, its line details, the serial sheet, the batch section and the
// purchase lists, English and Bangla (English only where the shop shows them so).
#include "uikit/l10n.h"

namespace purchases::texts {

// The cart.
inline constexpr uikit::Tx cartEmpty{"No Product Added!", "কোন পণ্য যোগ করা হয়নি!"};
// Gives the same text twice, so this heading stays SN in Bangla. The order of the cart's columns
// is set where the table's titles are listed, not by the order of the constants here.
inline constexpr uikit::Tx cartSn{"SN", "SN"};
inline constexpr uikit::Tx cartName{"Name", "নাম"};
inline constexpr uikit::Tx cartQuantity{"Quantity", "পরিমাণ"};
inline constexpr uikit::Tx cartUnit{"Unit", "ইউনিট"};
inline constexpr uikit::Tx cartPrice{"Price", "দাম"};
inline constexpr uikit::Tx cartTotalPrice{"Total Price", "মোট দাম"};
inline constexpr uikit::Tx cartAction{"Action", "অ্যাকশন"};
inline constexpr uikit::Tx cartView{"View", "দেখুন"};
inline constexpr uikit::Tx cartEdit{"Edit", "এডিট"};
inline constexpr uikit::Tx cartDelete{"Delete", "ডিলিট"};
// Goes before the product name, with cartRemoveSuffix after it. This one ends in a space and the
// other starts with one, so the name can be inserted as it is.
inline constexpr uikit::Tx cartRemovePrefix = uikit::txSame("Remove ");
inline constexpr uikit::Tx cartRemoveSuffix = uikit::txSame(" from the list!");

// The line details.
inline constexpr uikit::Tx lineDetailsTitle{"Product Line Details", "পণ্য লাইন বিবরণ"};
// Several of these repeat a cart heading, such as Quantity and Unit. They are constants of their
// own, so rewording the details leaves the cart as it was, and a change meant for both has to be
// made twice.
inline constexpr uikit::Tx detailProductName{"Product Name", "পণ্যের নাম"};
inline constexpr uikit::Tx detailQuantity{"Quantity", "পরিমাণ"};
inline constexpr uikit::Tx detailUnit{"Unit", "ইউনিট"};
inline constexpr uikit::Tx detailUnitPrice{"Unit Price", "ইউনিট মূল্য"};
inline constexpr uikit::Tx detailMrp{"MRP Price", "সর্বোচ্চ খুচরা মূল্য"};
inline constexpr uikit::Tx detailBatchNo{"Batch No.", "ব্যাচ নং"};
inline constexpr uikit::Tx detailMfgDate{"Mfg. Date", "উৎপাদন তাং"};
inline constexpr uikit::Tx detailExpDate{"Expiration Date", "মেয়াদ কাল"};
inline constexpr uikit::Tx detailSubTotal{"Sub Total", "মোট দাম"};
inline constexpr uikit::Tx detailDiscount{"Discount", "ডিসকাউন্ট"};
inline constexpr uikit::Tx detailTotalPrice{"Total Price", "মোট দাম"};
inline constexpr uikit::Tx detailRemove{"Remove", "রিমুভ করুন"};
inline constexpr uikit::Tx detailOkay{"Okay", "ঠিক আছে"};

// The serial section and sheet.
inline constexpr uikit::Tx serialSectionTitle{"Serial Numbers", "সিরিয়াল নম্বর"};
inline constexpr uikit::Tx serialNoLabel{"Serial No", "সিরিয়াল নং"};
// Ends in a space so that a value can be appended directly.
inline constexpr uikit::Tx serialGenerate = uikit::txSame("Generate ");
inline constexpr uikit::Tx serialTotal = uikit::txSame("Total: ");
inline constexpr uikit::Tx serialTotalItem{"Total Item", "মোট আইটেম"};
inline constexpr uikit::Tx serialAddTip{"Add", "যোগ করুন"};
inline constexpr uikit::Tx serialCloseTip{"Close", "বন্ধ করুন"};

// The batch section.
inline constexpr uikit::Tx batchSectionTitle{"Batch Details", "ব্যাচের বিবরণ"};
// Worded like detailBatchNo but separate from it: a new wording here does not reach the line
// details.
inline constexpr uikit::Tx batchNoLabel{"Batch No.", "ব্যাচ নং"};
// The star is part of the text in both languages; detailMfgDate is the same label without it, as
// detailExpDate is for the expiry date.
inline constexpr uikit::Tx mfgDateLabel{"Mfg. Date*", "উৎপাদন তাং*"};
inline constexpr uikit::Tx expDateLabel{"Expiration Date*", "মেয়াদ কাল*"};

}  // namespace purchases::texts

namespace purchases::texts {

// The purchase list.
inline constexpr uikit::Tx listTitle{"Total Purchase", "মোট ক্রয়"};
inline constexpr uikit::Tx listSearch{"Search Purchase", "ক্রয় পণ্য সার্চ করুন"};
inline constexpr uikit::Tx listBillNo{"Bill No", "বিল নম্বর"};
inline constexpr uikit::Tx listSupplier{"Supplier", "সাপ্লায়ার"};
inline constexpr uikit::Tx listDate{"Date", "তারিখ"};
inline constexpr uikit::Tx listTotalAmount{"Total Amount", "মোট টাকা "};
inline constexpr uikit::Tx listStatus{"Status", "অবস্থা"};
inline constexpr uikit::Tx listDue{"Due", "বাকি"};
inline constexpr uikit::Tx listPaid{"Paid", "পরিশোধিত"};
inline constexpr uikit::Tx listAdvance{"Advance", "অগ্রিম"};
// Ends in a space and has no question mark: what is asked about, and any closing mark, is left to
// the caller.
inline constexpr uikit::Tx listDeleteQuestion = uikit::txSame("Do you want to delete ");

// The details.
inline constexpr uikit::Tx detailsItemName{"Item Name", "আইটেমের নাম"};
inline constexpr uikit::Tx detailsQtyUnit{"Qty/Unit", "পরিমাণ/ইউনিট"};
inline constexpr uikit::Tx detailsAmount{"Amount", "পরিমাণ"};
inline constexpr uikit::Tx detailsBillAmount{"Bill Amount", "বিলের পরিমাণ"};
// Starts with a space so it can directly follow a label. It has one text for both languages, so it
// stays English even after a Bangla label.
inline constexpr uikit::Tx detailsBillSuffix = uikit::txSame(" (discount & additional charged)");
inline constexpr uikit::Tx detailsPaidAmount{"Paid Amount", "প্রদত্ত পরিমাণ"};
inline constexpr uikit::Tx detailsPaymentMethod{"Payment Method", "পেমেন্ট মেথড"};
inline constexpr uikit::Tx detailsNote{"Note", "নোট"};
inline constexpr uikit::Tx detailsPrintBill{"Print Bill", "বিল প্রিন্ট করুন"};
inline constexpr uikit::Tx detailsNa = uikit::txSame("N/A");

// The total purchase list.
inline constexpr uikit::Tx totalAll{"Total Purchase", "মোট ক্রয়"};
inline constexpr uikit::Tx totalCash{"Total Purchase In Cash", "মোট নগদে কেনা"};
inline constexpr uikit::Tx totalDue{"Total Purchase In Due", "মোট বাকিতে কেনা"};
// The three texts for an empty list pair up with the three titles above: all, cash and due. A
// further kind of list would need one of each.
inline constexpr uikit::Tx totalNoneAll{"No Purchase Found!", "কোনো  ক্রয় পণ্য পাওয়া যায়নি!"};
inline constexpr uikit::Tx totalNoneCash{"No Purchase In Cash Found!", "নগদে ক্রয় কোনও পণ্য পাওয়া যায়নি!"};
inline constexpr uikit::Tx totalNoneDue{"No Purchase In Due Found!", " বকেয়া ক্রয় কোনও পণ্য পাওয়া যায়নি!"};
inline constexpr uikit::Tx totalName{"Name", "নাম"};
inline constexpr uikit::Tx totalTotal{"Total", "মোট"};

}  // namespace purchases::texts
