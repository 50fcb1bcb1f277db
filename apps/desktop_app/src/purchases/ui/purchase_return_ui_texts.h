/*
 * Holds the wording of the purchase return screens as compile-time constants, with the English
 * text first and the Bangla text second. The separate return_texts namespace lets names such as
 * subTotal, status and save exist here and in purchases::texts with their own wording, so a change
 * in one set leaves the other alone. Some entries are whole labels, while others are fragments
 * whose closing space, colon or open bracket is part of the text. Code that joins a value to a
 * fragment depends on that punctuation, so keep it when rewording.
 */
#pragma once
// The texts of the purchase return screens: the entry (line editor, lines table, serial picker,
// charges dialog, payment panel), the list, the details and the totals.
#include "uikit/l10n.h"

namespace purchases::return_texts {

// The line editor.
inline constexpr uikit::Tx selectBill{"Select Purchase Bill*", "Select Purchase Bill*"};
inline constexpr uikit::Tx selectProduct{"Select Product", "পণ্য নির্বাচন করুন"};
inline constexpr uikit::Tx quantity{"Quantity", "পরিমাণ"};
inline constexpr uikit::Tx unit{"Unit", "ইউনিট"};
inline constexpr uikit::Tx price{"Price", "দাম"};
inline constexpr uikit::Tx productSerialNumber{"Product Serial Number", "পণ্য সিরিয়াল নম্বর"};
inline constexpr uikit::Tx subTotal{"Sub Total", "মোট দাম"};
inline constexpr uikit::Tx discount{"Discount", "ডিসকাউন্ট"};
inline constexpr uikit::Tx totalPrice{"Total Price", "মোট দাম"};
inline constexpr uikit::Tx addProduct{"Add Product", "পণ্য যোগ করুন"};
inline constexpr uikit::Tx update{"Update", "আপডেট"};
inline constexpr uikit::Tx noProductFound{"No Product Found!", "কোনো পণ্য পাওয়া যায়নি!"};

// The lines table.
inline constexpr uikit::Tx sn{"SN", "ক্রমিক"};
inline constexpr uikit::Tx name{"Name", "নাম"};
inline constexpr uikit::Tx action{"Action", "অ্যাকশন"};
inline constexpr uikit::Tx noProductAdded{"No Product Added!", "কোন পণ্য যোগ করা হয়নি!"};
inline constexpr uikit::Tx billNo{"Bill No", "বিল নং"};
inline constexpr uikit::Tx lineDetails{"Product Details", "পণ্যের বিবরণ"};

// The serial picker.
inline constexpr uikit::Tx serialNo{"Serial No", "সিরিয়াল নং"};

// The charges dialog.
inline constexpr uikit::Tx additionalCharges{"Additional Charges", "অতিরিক্ত চার্জ"};
inline constexpr uikit::Tx addNewCharge{"Add New Additional Charge", "অতিরিক্ত চার্জ যোগ করুন"};
inline constexpr uikit::Tx done{"Done", "সম্পন্ন"};

// The payment panel.
inline constexpr uikit::Tx returnNo{"Return No", "ফেরত নম্বর"};
inline constexpr uikit::Tx supplierToReturn{"Supplier To Return", "যে সরবরাহকারীকে ফেরত"};
// Receivable and payable are opposite directions of money between the business and the supplier;
// swapping the two texts would reverse what the user reads.
inline constexpr uikit::Tx receivable{"Receivable", "পাওনা"};
inline constexpr uikit::Tx payable{"Payable", "দেনা"};
inline constexpr uikit::Tx itemTotal{"Item Total", "পণ্যের মোট"};
inline constexpr uikit::Tx invoiceAmount{"Invoice Amount", "ইনভয়েসের পরিমাণ"};
inline constexpr uikit::Tx paidAmount{"Paid Amount", "প্রদত্ত পরিমাণ"};
inline constexpr uikit::Tx payMode{"Pay Mode", "পরিশোধের মাধ্যম"};
inline constexpr uikit::Tx note{"Note", "নোট"};
// The colon and the space belong to the text in both languages, so a value can follow directly:
// with 3 it reads "Total Product: 3".
inline constexpr uikit::Tx totalProduct{"Total Product: ", "মোট পণ্য: "};
// Kept apart from totalPrice, which has no colon and can serve as a plain label or column heading.
inline constexpr uikit::Tx totalPriceColon{"Total Price: ", "মোট দাম: "};
inline constexpr uikit::Tx save{"Save", "সেভ"};
inline constexpr uikit::Tx invalidAmount{"Invalid Amount!", "টাকার পরিমাণ সঠিক নয়!"};
// By this wording zero is an accepted amount and a refusal starts below it; a return with nothing
// paid is therefore no error.
inline constexpr uikit::Tx paidNegative{"Paid Amount should be greater than or equal 0!",
                                        "প্রদত্ত পরিমাণ ০ বা তার বেশি হতে হবে!"};
inline constexpr uikit::Tx payModeRequired{"Payment Method is required!", "পেমেন্ট পদ্ধতি দিতে হবে!"};
inline constexpr uikit::Tx chargeNegative{"Amount should be greater than or equal 0!", "পরিমাণ ০ বা তার বেশি হতে হবে!"};

// The list, details and totals.
inline constexpr uikit::Tx purchaseReturn{"Purchase Return", "ক্রয় ফেরত"};
inline constexpr uikit::Tx searchPurchaseReturn{"Search Purchase Return", "ক্রয় রিটার্ন সার্চ করুন"};
inline constexpr uikit::Tx totalPurchaseReturn{"Total Purchase Return", "মোট ক্রয় ফেরত"};
inline constexpr uikit::Tx inCash{"In Cash", "নগদে বিক্রি"};
inline constexpr uikit::Tx inDue{"In Due", "বাকিতে বিক্রি"};
// txSame gives one text for both languages, so this heading stays "SN" in Bangla, whereas sn of
// the lines table is translated.
inline constexpr uikit::Tx listSn = uikit::txSame("SN");
inline constexpr uikit::Tx returnDate{"Return Date", "ফেরতের তারিখ"};
inline constexpr uikit::Tx date{"Date", "তারিখ"};
inline constexpr uikit::Tx supplier{"Supplier", "সাপ্লায়ার"};
// The Bangla text begins with a counting suffix that attaches to a number, so it reads properly
// just after a count and not as a heading on its own.
inline constexpr uikit::Tx items{"Items", "টি পণ্য"};
inline constexpr uikit::Tx totalAmount{"Total Amount", "মোট টাকা "};
inline constexpr uikit::Tx status{"Status", "অবস্থা"};
inline constexpr uikit::Tx paid{"Paid", "পরিশোধিত"};
inline constexpr uikit::Tx due{"Due", "বাকি"};
inline constexpr uikit::Tx advance{"Advance", "অগ্রিম"};
// Ends in a space so that the name of what is deleted can follow; the question mark is not part of
// the text.
inline constexpr uikit::Tx deleteQuestion = uikit::txSame("Do you want to delete ");
inline constexpr uikit::Tx itemName{"Item Name", "আইটেমের নাম"};
inline constexpr uikit::Tx qtyUnit{"Qty/Unit", "পরিমাণ/ইউনিট"};
inline constexpr uikit::Tx amount{"Amount", "পরিমাণ"};
// Opens a bracket that it does not close: whoever appends the bill number must also add the ")".
inline constexpr uikit::Tx billPrefix = uikit::txSame("(Bill: ");
inline constexpr uikit::Tx priceAmount{"Price Amount", "দামের পরিমাণ"};
inline constexpr uikit::Tx billAmount{"Bill Amount", "বিলের পরিমাণ"};
inline constexpr uikit::Tx discountAndCharges{"Discount & Additional charged", "ডিসকাউন্ট এবং অতিরিক্ত চার্জ"};
inline constexpr uikit::Tx paymentMethod{"Payment Method", "পেমেন্ট মেথড"};
// The same in both languages, as a placeholder where there is no value to show.
inline constexpr uikit::Tx notAvailable = uikit::txSame("N/A");

}  // namespace purchases::return_texts
