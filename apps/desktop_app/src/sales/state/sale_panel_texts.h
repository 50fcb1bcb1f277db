/*
 * Gives the sale panel and the charges dialog their wording as compile-time constants. Each entry
 * is a ready text pair, so the choice of language is left to the code that shows it and nothing
 * here has to run or be set up first. Being inline, the constants can be included by many source
 * files and still count as one definition each. Several of them word figures and rules that the
 * panel and totals functions work out, so a change of rule there may need a change of text here.
 */
#pragma once
// Texts of the sale panel and the additional charges dialog, English and Bangla (a pair with
// one text shows English in both languages).
#include "sales/state/sale_line_texts.h"
#include "uikit/l10n.h"

namespace sales::texts {

inline constexpr uikit::Tx invoiceNoLabel{"Invoice No", "রসিদ নম্বর"};
inline constexpr uikit::Tx dateLabel{"Date", "তারিখ"};
inline constexpr uikit::Tx selectCustomer{"Select Customer", "কাস্টমার সিলেক্ট করুন"};
// This and the next text name the two sides of SalePanelBalances: what the customer owes the shop,
// and what the shop owes the customer.
inline constexpr uikit::Tx totalReceivable{"Total Receivable", "মোট পাবো"};
inline constexpr uikit::Tx totalPayable{"Total Payable", "মোট দিতে হবে"};
inline constexpr uikit::Tx returnedReuseProduct{"Returned Reuse Product", "পুনঃব্যবহৃত পণ্য ফেরত"};
inline constexpr uikit::Tx done{"Done", "সম্পন্ন"};
// Wording for the two refusals of an invoice number: a blank one, and one that equals a stored
// number once both are in lower case.
inline constexpr uikit::Tx invoiceNoRequired = uikit::txSame("Sales Invoice number is Required");
inline constexpr uikit::Tx invoiceNoExists = uikit::txSame("Sales Invoice number already existed!");
inline constexpr uikit::Tx reuseReturnTitle = uikit::txSame("Return Product Quantity (Optional)");
inline constexpr uikit::Tx reuseQuantity = uikit::txSame("Quantity");

inline constexpr uikit::Tx discountAmountLabel{"Discount Amount", "ডিসকাউন্ট মূল্য"};
inline constexpr uikit::Tx discountAmountBelow0{"Discount can not be less than 0", "ডিসকাউন্ট মূল্য 0% এর কম হতে পারে না"};
inline constexpr uikit::Tx discountAboveMrp{"Discount price can not be greater than MRP",
                                            "ডিসকাউন্ট মূল্য এমআরপি এর চেয়ে বেশি হতে পারে না৷"};
inline constexpr uikit::Tx additionalCharged{"Additional charged", "অতিরিক্ত চার্জ"};  // the typing slip "ডি" dropped
inline constexpr uikit::Tx itemTotal{"Item Total", "মোট আইটেম"};
inline constexpr uikit::Tx inclVat{"Incl. VAT", "ভ্যাট সহ"};
inline constexpr uikit::Tx invoiceAmount{"Invoice Amount", "চালানের পরিমাণ"};
inline constexpr uikit::Tx discountAndCharges{"Discount & Additional charged", "ডিসকাউন্ট এবং অতিরিক্ত চার্জ"};
inline constexpr uikit::Tx paidAmountLabel{"Paid Amount", "প্রদত্ত পরিমাণ"};
inline constexpr uikit::Tx payModeLabel{"Pay Mode", "পরিশোধের মাধ্যম"};
inline constexpr uikit::Tx sendSmsLabel{"Send SMS", "এসএমএস পাঠান"};
inline constexpr uikit::Tx cashReceived{"Cash Received", "গ্রহণকৃত নগদ"};
// Names the change to give back, received less paid, which is 0 while less than the paid amount
// has been received.
inline constexpr uikit::Tx cashReturnableLabel{"Cash Returnable", "ফেরত দিতে হবে"};
// The wording admits 0, so a sale may be left wholly due.
inline constexpr uikit::Tx paidBelow0 = uikit::txSame("Paid Amount should be greater than or equal 0!");
inline constexpr uikit::Tx payModeRequired = uikit::txSame("Payment Method is required!");
// The trailing blank is part of the text.
inline constexpr uikit::Tx setInstallment = uikit::txSame("Set Installment ");

inline constexpr uikit::Tx save{"Save", "সেভ"};
inline constexpr uikit::Tx update{"Update", "আপডেট"};
inline constexpr uikit::Tx saveAndPrint{"Save & Print", "সেভ এন্ড প্রিন্ট"};
inline constexpr uikit::Tx updateAndPrint{"Update & Print", "আপডেট এবং প্রিন্ট"};
inline constexpr uikit::Tx printDeliveryChallan = uikit::txSame("Print Delivery Challan");

inline constexpr uikit::Tx additionalCharges{"Additional Charges", "অতিরিক্ত চার্জ"};
inline constexpr uikit::Tx noAdditionalCharges{"No additional charges yet. Add them under Settings, Additional Charges.",
                                               "এখনো কোনো অতিরিক্ত চার্জ নেই। সেটিংসের অতিরিক্ত চার্জ থেকে যোগ করুন।"};
inline constexpr uikit::Tx addNewAdditionalCharge{"Add New Additional Charge", "অতিরিক্ত চার্জ যোগ করুন"};
// Matches saleAdditionalChargesTotal, which skips a charge marked as the shop's own expense, so
// the grand total does not contain it.
inline constexpr uikit::Tx myExpenseHint{"If checked, this amount will not be included in the total",
                                         "এটি চেক করলে এই পরিমাণটি মোট হিসাব থেকে বাদ যাবে"};

}  // namespace sales::texts
