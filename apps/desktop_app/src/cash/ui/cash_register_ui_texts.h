/*
 * Holds the cash register wording as compile-time constants, so there is nothing to load or set up
 * before a text is used. Each entry is a Tx pair with the English first and the Bangla second, or
 * one txSame text that serves for both. The constants are inline, so several source files can
 * include them and still share a single definition of each. They depend on nothing but the Tx type
 * and on no order among themselves.
 */
#pragma once
// The visible texts of the cash counters screen and the register dialogs, English and Bangla.
#include "uikit/l10n.h"

namespace cash::register_texts {

using uikit::Tx;
using uikit::txSame;

// The two strings are told apart by position alone, so a swapped pair would still compile and show
// the wrong language.
inline constexpr Tx cashCounters{"Cash Counters", "ক্যাশ কাউন্টার"};
inline constexpr Tx addNew{"Add New", "নতুন যোগ করুন"};
inline constexpr Tx startRegister{"Start Register", "রেজিস্টার শুরু করুন"};
inline constexpr Tx viewCurrentRegister{"View Current Register", "বর্তমান রেজিস্টার দেখুন"};
inline constexpr Tx sn = txSame("SN");
inline constexpr Tx counterNumber{"Counter Number", "কাউন্টার নম্বর"};
inline constexpr Tx user{"User", "ব্যবহারকারী"};
inline constexpr Tx status{"Status", "স্ট্যাটাস"};
inline constexpr Tx action{"Action", "অ্যাকশন"};
// These two name a state. The Bangla for closed is the bare "বন্ধ", while close further down adds
// "করুন" and is a command, so the two must not be interchanged.
inline constexpr Tx open{"Open", "খোলা"};
inline constexpr Tx closed{"Closed", "বন্ধ"};
inline constexpr Tx addNewCounter{"Add New Counter", "নতুন কাউন্টার যোগ করুন"};
inline constexpr Tx updateCounter{"Update Counter", "কাউন্টার হালনাগাদ করুন"};
inline constexpr Tx save{"Save", "সংরক্ষণ করুন"};
inline constexpr Tx update{"Update", "হালনাগাদ করুন"};
inline constexpr Tx close{"Close", "বন্ধ করুন"};
inline constexpr Tx selectCounter{"Select Counter", "কাউন্টার নির্বাচন করুন"};
inline constexpr Tx openingBalance{"Opening Balance", "প্রারম্ভিক ব্যালেন্স"};
inline constexpr Tx openingNote{"Opening Note", "শুরুর নোট"};
inline constexpr Tx currentRegister{"Current Register", "বর্তমান রেজিস্টার"};
inline constexpr Tx paymentMethod{"Payment Method", "পেমেন্ট পদ্ধতি"};
inline constexpr Tx totalPrice{"Total Price", "মোট মূল্য"};
inline constexpr Tx changeReturned{"Change Returned", "ফেরত দেওয়া খুচরা"};
inline constexpr Tx salesReturn{"Sales Return / Refund", "বিক্রয় ফেরত / রিফান্ড"};
inline constexpr Tx cashIn{"Cash In", "ক্যাশ ইন"};
inline constexpr Tx cashOut{"Cash Out", "ক্যাশ আউট"};
inline constexpr Tx netPaymentTotal{"Net Payment Total", "নিট পেমেন্ট মোট"};
// The Bangla keeps this amount apart from the next one: "হিসাবকৃত" is worked out by calculation,
// "গণনাকৃত" is counted by hand. A new translation has to keep that contrast.
inline constexpr Tx calculatedClosingAmount{"Calculated Closing Amount", "হিসাবকৃত সমাপনী পরিমাণ"};
inline constexpr Tx physicalClosingBalance{"Physical Closing Balance", "গণনাকৃত সমাপনী ব্যালেন্স"};
inline constexpr Tx closingNote{"Closing Note", "সমাপনী নোট"};
inline constexpr Tx closeRegister{"Close Register", "রেজিস্টার বন্ধ করুন"};
// The Bangla joins the two actions with the word "ও" where the English has an ampersand.
inline constexpr Tx closeRegisterPrintSummary{"Close Register & Print Summary", "রেজিস্টার বন্ধ ও সারাংশ প্রিন্ট"};
inline constexpr Tx registerDetails{"Register Details", "রেজিস্টারের বিস্তারিত"};
inline constexpr Tx registerInformation{"Register Information", "রেজিস্টারের তথ্য"};
inline constexpr Tx openingTime{"Opening Time", "শুরুর সময়"};
inline constexpr Tx closingTime{"Closing Time", "বন্ধের সময়"};
inline constexpr Tx difference{"Difference", "পার্থক্য"};
inline constexpr Tx salesSummary{"Sales Summary", "বিক্রয়ের সারাংশ"};
inline constexpr Tx totalNetSales{"Total Net Sales", "মোট নিট বিক্রয়"};
inline constexpr Tx totalOrders{"Total Orders", "মোট অর্ডার"};
inline constexpr Tx averageBillValue{"Average Bill Value", "গড় বিলের পরিমাণ"};
inline constexpr Tx paymentDetails{"Payment Details", "পেমেন্টের বিস্তারিত"};
// The same in both languages.
inline constexpr Tx counterItemPrefix = txSame("Counter ");
inline constexpr Tx userHasOpenRegister = txSame("You already have an active register open.");

}  // namespace cash::register_texts
