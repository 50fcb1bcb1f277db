/*
 * Supplies the labels, error lines and captions for entering a sale return, each as an English and
 * Bangla pair. Some pairs repeat the English text in both places, so these read the same in either
 * language. Captions differ in how they end: some carry their own colon and space, so that a value
 * can be joined on directly, and others are bare. The constants share returns::texts with
 * sale_return_list_ui_texts.h, so a new name must be free in both headers.
 */
#pragma once
// The texts of the sale return entry page, its line editor and its payment panel.
#include "uikit/l10n.h"

namespace returns::texts {

// The line editor.
inline constexpr uikit::Tx selectInvoiceHint{"Select sale invoice number -", "Select sale invoice number -"};
// The star belongs to the text itself, so it shows wherever this is used; selectInvoiceHint has
// none.
inline constexpr uikit::Tx selectSaleInvoice{"Select Sale Invoice*", "Select Sale Invoice*"};
inline constexpr uikit::Tx selectProduct{"Select Product", "পণ্য নির্বাচন করুন"};
inline constexpr uikit::Tx productLabel{"Product", "পণ্য"};
inline constexpr uikit::Tx noProductFound{"No Product Found!", "No Product Found!"};
inline constexpr uikit::Tx priceLabel{"Price", "দাম"};
inline constexpr uikit::Tx quantityLabel{"Quantity", "পরিমাণ"};
inline constexpr uikit::Tx unitLabel{"Unit*", "Unit*"};
inline constexpr uikit::Tx vatLabel{"VAT", "VAT"};
inline constexpr uikit::Tx productSerialNumber{"Product Serial Number", "পণ্য সিরিয়াল নম্বর"};
// In Bangla this reads the same as totalPrice, so only the English tells the two apart.
inline constexpr uikit::Tx subTotal{"Sub Total", "মোট দাম"};
inline constexpr uikit::Tx discount{"Discount", "ডিসকাউন্ট"};
// Ends in a colon and a space so a value can follow directly, as in "VAT: 15"; vatLabel is the
// bare form.
inline constexpr uikit::Tx vatColon{"VAT: ", "VAT: "};
inline constexpr uikit::Tx totalPrice{"Total Price", "মোট দাম"};
inline constexpr uikit::Tx update{"Update", "আপডেট"};
inline constexpr uikit::Tx addProduct{"Add Product", "পণ্য যোগ করুন"};
// The field checks are English in both languages.
inline constexpr uikit::Tx quantityRequired{"Quantity is Required!", "Quantity is Required!"};
inline constexpr uikit::Tx invalidQuantity{"Invalid Quantity!", "Invalid Quantity!"};
// By its wording 0 itself is refused, while vatNegative leaves a VAT of 0 alone.
inline constexpr uikit::Tx quantityAboveZero{"Quantity should be greater than 0!", "Quantity should be greater than 0!"};
inline constexpr uikit::Tx priceRequired{"Price is Required!", "Price is Required!"};
inline constexpr uikit::Tx invalidPrice{"Invalid amount!", "Invalid amount!"};
inline constexpr uikit::Tx priceAboveZero{"Price should be greater than 0!", "Price should be greater than 0!"};
inline constexpr uikit::Tx invalidVat{"Invalid VAT!", "Invalid VAT!"};
inline constexpr uikit::Tx vatNegative{"VAT can not be less than 0!", "VAT can not be less than 0!"};
// The wording lets VAT equal the price: with a price of 100, a VAT of 100 fits and 101 doesn't.
inline constexpr uikit::Tx vatAbovePrice{"VAT can not greater than price", "VAT can not greater than price"};

// The payment panel.
inline constexpr uikit::Tx returnNo{"Return No", "ফেরত নম্বর"};
inline constexpr uikit::Tx customerFromReturn{"Customer From Return", "কাস্টমার ফ্রম রিটার্ন"};
inline constexpr uikit::Tx additionalCharges{"Additional Charges", "অতিরিক্ত চার্জ"};
inline constexpr uikit::Tx itemTotal{"Item Total", "Item Total"};
inline constexpr uikit::Tx inclVat{"(Incl. VAT)", "(Incl. VAT)"};
// No space follows the colon, unlike in totalProduct and totalPriceColon, so text joined on
// directly would touch it.
inline constexpr uikit::Tx invoiceAmount{"Invoice Amount:", "Invoice Amount:"};
inline constexpr uikit::Tx discountAndCharges{"(discount and additional charges)", "(discount and additional charges)"};
inline constexpr uikit::Tx paidAmount{"Paid Amount", "প্রদত্ত পরিমাণ"};
inline constexpr uikit::Tx payMode{"Pay Mode", "পরিশোধের মাধ্যম"};
inline constexpr uikit::Tx sendReturnSms{"Send Return SMS", "ফিরতি এসএমএস পাঠান"};
inline constexpr uikit::Tx totalProduct{"Total Product: ", "Total Product: "};
inline constexpr uikit::Tx totalPriceColon{"Total Price: ", "Total Price: "};
inline constexpr uikit::Tx save{"Save", "সেভ"};
inline constexpr uikit::Tx receivable{"Receivable", "Receivable"};
inline constexpr uikit::Tx payable{"Payable", "Payable"};
inline constexpr uikit::Tx invalidAmount{"Invalid Amount!", "Invalid Amount!"};
// Zero fits this wording, unlike that of priceAboveZero: a paid amount of 0 is no error, -1 is.
inline constexpr uikit::Tx paidNegative{"Paid Amount should be greater than or equal 0!",
                                        "Paid Amount should be greater than or equal 0!"};
inline constexpr uikit::Tx payModeRequired{"Payment Method is required!", "Payment Method is required!"};
inline constexpr uikit::Tx generalCustomerAdvance{"General Customer can't Advance payment!",
                                                  "General Customer can't Advance payment!"};
// Has the same words as note in sale_return_list_ui_texts.h, but needs its own name because one
// namespace can't hold note twice.
inline constexpr uikit::Tx addNote{"Note", "নোট"};
inline constexpr uikit::Tx done{"Done", "সম্পন্ন"};

}  // namespace returns::texts
