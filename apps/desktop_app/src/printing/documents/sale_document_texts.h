#pragma once
// The captions of a sale's invoice, receipt and delivery challan, in English and Bangla.
#include <QString>

#include "uikit/l10n.h"

namespace printing::sale_document_texts {

using uikit::Tx;

inline constexpr Tx invoiceBill{"Invoice/Bill", "রসিদ / বিল"};
inline constexpr Tx invoiceNo{"Invoice No", "রসিদ নম্বর"};
inline constexpr Tx invoiceDate{"Invoice Date", "চালানের তারিখ"};
inline constexpr Tx soldBy{"Sold By", "বিক্রয় করেছেন"};
inline constexpr Tx address{"Address", "ঠিকানা"};
inline constexpr Tx email{"Email", "ইমেইল"};
inline constexpr Tx phoneNumber{"Phone number", "ফোন নম্বর"};
inline constexpr Tx date{"Date", "তারিখ"};
inline constexpr Tx customer{"Customer", "কাস্টমার"};
inline constexpr Tx product{"Product", "পণ্য"};
inline constexpr Tx qty{"Qty", "পরিমাণ"};
inline constexpr Tx unitPrice{"Unit Price", "ইউনিট মূল্য"};
inline constexpr Tx discount{"Discount", "ডিসকাউন্ট"};
inline constexpr Tx vat{"VAT", "ভ্যাট"};
inline constexpr Tx totalPrice{"Total Price", "মোট দাম"};
inline constexpr Tx serialNoShort{"Serial No", "সিরিয়াল নং"};
inline constexpr Tx warranty{"Warranty", "ওয়ারেন্টি"};
inline constexpr Tx days{"Days", "দিন"};
inline constexpr Tx paymentMethod{"Payment Method", "পেমেন্ট মেথড"};
inline constexpr Tx amountInWords{"Amount in Words", "অঙ্কের শব্দে"};
inline constexpr Tx salesAmount{"Sales Amount", "বিক্রয়ের পরিমাণ"};
inline constexpr Tx totalBillAmount{"Total Bill Amount", "মোট বিলের পরিমাণ"};
inline constexpr Tx previousDue{"Previous Due", "আগের বাকি"};
inline constexpr Tx previousAdvance{"Previous Advance", "পূর্ববর্তী অগ্রিম পরিশোধ"};
inline constexpr Tx paidAmount{"Paid Amount", "প্রদত্ত পরিমাণ"};
inline constexpr Tx receivedAmount{"Received Amount", "মোট প্রাপ্ত অর্থ"};
inline constexpr Tx changeAmount = uikit::txSame("Change Amount");
inline constexpr Tx currentDue{"Current Due", "বর্তমান বাকি"};
inline constexpr Tx currentAdvance{"Current Advance Amount", "বর্তমান অগ্রিমের পরিমাণ"};
inline constexpr Tx installmentInformation{"Installment Information", "কিস্তি সংক্রান্ত তথ্য"};
inline constexpr Tx guarantorName{"Guarantor Name", "জামিনদারের নাম"};
inline constexpr Tx amount{"Amount", "পরিমাণ"};
inline constexpr Tx status{"Status", "অবস্থা"};
inline constexpr Tx pending{"Pending", "বাকি"};
inline constexpr Tx paid{"Paid", "পরিশোধিত"};
inline constexpr Tx note{"Note", "নোট"};
inline constexpr Tx customerSignature{"Customer Signature", "গ্রাহকের স্বাক্ষর"};
inline constexpr Tx authorizedSignature{"Authorized Signature", "অনুমোদিত স্বাক্ষর"};

// The roll receipt's own captions.
inline constexpr Tx salesInvoice{"Sales Invoice", "বিক্রয় চালান"};
inline constexpr Tx generalCustomer{"General Customer", "সাধারণ গ্রাহক"};
inline constexpr Tx subTotal{"Sub Total", "মোট দাম"};
inline constexpr Tx total{"Total", "মোট"};
inline constexpr Tx totalAmount{"Total Amount", "মোট টাকা "};
inline constexpr Tx batchNumber{"Batch Number", "ব্যাচ নম্বর"};
inline constexpr Tx serialNumber{"Serial Number", "সিরিয়াল নম্বর"};

// The delivery challan's own captions.
inline constexpr Tx deliveryChallan{"DELIVERY CHALLAN", "ডেলিভারি চালান"};
inline constexpr Tx challanNo{"challan No", "চালান নং"};
inline constexpr Tx challanDate{"challan Date", "চালানের তারিখ"};

// The same in both languages.
inline const QString salesNotePrefix = QStringLiteral("Sales Note: ");
inline const QString soldByReceipt = QStringLiteral("Sold By:");
inline const QString notePrefix = QStringLiteral("Note: ");

}  // namespace printing::sale_document_texts
