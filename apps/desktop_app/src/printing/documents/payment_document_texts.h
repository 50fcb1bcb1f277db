#pragma once
// The captions of the payment, purchase order and cash counter documents that the sale's
// documents do not already have, in English and Bangla.
#include <QString>

#include "uikit/l10n.h"

namespace printing::payment_document_texts {

using uikit::Tx;

// Payments.
inline constexpr Tx paymentInvoice{"Payment Invoice", "পেমেন্ট রসিদ"};
inline constexpr Tx paymentReceiveInvoice{"Payment Receive Invoice", "পেমেন্ট রিসিভ রসিদ"};
inline constexpr Tx installmentsPaymentReceipt{"Installments Payment Receipt", "কিস্তি পরিশোধের রসিদ"};
inline constexpr Tx receivedBy{"Received By", "গ্রহণ করেছেন"};
inline constexpr Tx paidBy{"Paid By", "পরিশোধ করেছেন"};
inline constexpr Tx receivedFrom{"Received From", "যার নিকট থেকে প্রাপ্ত"};
inline constexpr Tx paidTo{"Paid To", "প্রদান করা হয়েছে"};
inline constexpr Tx mobile{"Mobile", "মোবাইল"};
inline constexpr Tx type{"Type", "টাইপ"};
inline constexpr Tx takaOnly{"Taka only", "টাকা মাত্র"};
inline constexpr Tx payMode{"Pay Mode", "পরিশোধের মাধ্যম"};
inline constexpr Tx installmentNo{"Installment No", "কিস্তি নম্বর"};
inline constexpr Tx currentBalance{"Current Balance", "বর্তমান ব্যালেন্স"};
inline constexpr Tx partyName{"Party Name", "পার্টির নাম"};

// Purchase orders.
inline constexpr Tx supplier{"Supplier", "সাপ্লায়ার"};
inline constexpr Tx grandTotal{"Grand Total", "সর্বমোট"};
inline constexpr Tx supplierSignature{"Supplier Signature", "সাপ্লাইয়ারের স্বাক্ষর"};

// The cash counter's roll documents.
inline constexpr Tx cashDrawer{"Cash Drawer", "ক্যাশ ড্রয়ার"};
inline constexpr Tx counterNumber{"Counter Number", "কাউন্টার নম্বর"};
inline constexpr Tx counterUser{"Counter User", "কাউন্টার ব্যবহারকারী"};
inline constexpr Tx dayOpening{"Day Opening", "দিনের শুরু"};
inline constexpr Tx expectedDayClosing{"Expected Day Closing", "প্রত্যাশিত দিনের সমাপ্তি"};
inline constexpr Tx physicalDayClosing{"Physical Day Closing", "প্রকৃত দিনের সমাপ্তি"};
inline constexpr Tx difference{"Difference", "পার্থক্য"};
inline constexpr Tx printDate{"Print Date", "প্রিন্ট তারিখ"};
inline constexpr Tx signature{"Signature", "স্বাক্ষর"};
inline constexpr Tx dayClosingReport{"Day Closing Report", "ডে ক্লোজিং রিপোর্ট"};
inline constexpr Tx openingTime{"Opening Time", "ওপেনিং সময়"};
inline constexpr Tx closingTime{"Closing Time", "ক্লোজিং সময়"};
inline constexpr Tx salesSummary{"Sales Summary", "সেলস সারাংশ"};
inline constexpr Tx totalNetSales{"Total Net Sales", "মোট নিট বিক্রয়"};
inline constexpr Tx totalOrders{"Total Orders", "মোট অর্ডার"};
inline constexpr Tx averageBillValue{"Average Bill Value", "গড় বিল মূল্য"};
inline constexpr Tx salesReturnRefund{"Sales Return / Refund", "সেলস রিটার্ন / রিফান্ড"};
inline constexpr Tx paymentDetails{"Payment Details", "পেমেন্ট বিবরণ"};
inline constexpr Tx changeReturned{"Change Returned", "ফেরত দেওয়া ভাংতি"};
inline constexpr Tx cashIn{"Cash In", "মোট পেলাম"};
inline constexpr Tx cashOut{"Cash Out", "মোট দিলাম"};
inline constexpr Tx netPaymentTotal{"Net Payment Total", "নিট পেমেন্ট মোট"};
inline constexpr Tx openingBalance{"Opening Balance", "শুরুর ব্যালেন্স"};
inline constexpr Tx calculatedClosingAmount{"Calculated Closing Amount", "হিসাবকৃত ক্লোজিং পরিমাণ"};
inline constexpr Tx physicalClosingBalance{"Physical Closing Balance", "ফিজিক্যাল ক্লোজিং ব্যালেন্স"};

// The same in both languages.
inline const QString notePrefix = QStringLiteral("Note: ");
inline const QString notesPrefix = QStringLiteral("Notes: ");
inline const QString purchaseOrderTitle = QStringLiteral("PURCHASE ORDER");
inline const QString totalQtyPrefix = QStringLiteral("Total Qty: ");

}  // namespace printing::payment_document_texts
