/*
 * Holds the quick sale's labels and result messages as compile-time pairs, English first and
 * Bangla second, from which code picks one when it shows a text. The constants share the namespace
 * sales::texts with the sales' other text headers, so a new name must not repeat one of theirs.
 */
#pragma once
// Texts of the quick sale, English and Bangla.
#include "uikit/l10n.h"

namespace sales::texts {

// The save's closing step shows this after a new sale and the next one after an edit, replacing
// any SMS message published just before.
inline constexpr uikit::Tx quickSaleAdded{"Sale successfully", "বিক্রয় সফল হয়েছে"};
inline constexpr uikit::Tx quickSaleUpdated{"Update successfully", "আপডেট সফল হয়েছে"};
inline constexpr uikit::Tx quickSaleTitle{"Quick Sale", "দ্রুত বিক্রয়"};
// The leading blank and the double blank are part of the texts.
inline constexpr uikit::Tx updateQuickSaleTitle{"Update Quick Sale", " দ্রুত বিক্রি আপডেট করুন"};
inline constexpr uikit::Tx formSetting{"Form Setting", "ফর্ম  সেটিং"};
inline constexpr uikit::Tx quickSaleTotalAmount{"Total Amount", "মোট অ্যামাউন্ট"};
inline constexpr uikit::Tx quickSaleSelectCustomer{"Select Customer", "কাস্টমার সিলেক্ট করুন"};
inline constexpr uikit::Tx quickSaleSendDueSms{"Send Due SMS", "ডিউ এসএমএস পাঠান"};
// Shown when the SMS send answers noMessages; the sale itself is already stored by then.
inline constexpr uikit::Tx noMessagesToSend = uikit::txSame("No messages to send.");
inline constexpr uikit::Tx saveAndNew{"Save And New", "সংরক্ষণ এবং নতুন"};
inline constexpr uikit::Tx updateAndNew{"Update And New", "আপডেট এবং নতুন"};
inline constexpr uikit::Tx quickSaleSave{"Save", "সেভ"};
inline constexpr uikit::Tx quickSaleUpdate{"Update", "আপডেট"};
// These labels read in English in both languages.
inline constexpr uikit::Tx totalCashReceived{"Total Cash Received", "Total Cash Received"};
inline constexpr uikit::Tx cashDue{"Cash due", "Cash due"};
inline constexpr uikit::Tx cashAdvanced{"Cash Advanced", "Cash Advanced"};
inline constexpr uikit::Tx quickSaleCashReceived{"Cash Received", "Cash Received"};
inline constexpr uikit::Tx quickSaleCashReturnable{"Cash Returnable", "Cash Returnable"};
inline constexpr uikit::Tx quickSaleNote{"Note (Optional)", "Note (Optional)"};
inline constexpr uikit::Tx quickSaleNoWrite{"You don't have permission to do this", "আপনার এটি করার অনুমতি নেই"};

}  // namespace sales::texts
