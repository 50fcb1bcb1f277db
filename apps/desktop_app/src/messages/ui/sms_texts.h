/*
 * Holds the SMS screens' wording as constants, each with an English and a Bangla text, or one text
 * for both where txSame is used. Widgets keep the constant and resolve it when they show it, which
 * lets a label be read again after a language change. Several entries are fragments that callers
 * join to a value, so their spaces and colons are part of the result.
 */
#pragma once
// The texts of the due message preview, the SMS histories, the bundle screen and the payment page.
#include "uikit/l10n.h"

namespace messages::sms_texts {

using uikit::Tx;
using uikit::txSame;

inline constexpr Tx messagesPreview = txSame("Messages Preview");
inline constexpr Tx send{"Send", "পাঠান"};
// Has no colon, because labelledValue in the tiles adds ": " itself. The same holds for `date` and
// `paymentMethod`.
inline constexpr Tx mobile{"Mobile", "মোবাইল"};
inline constexpr Tx noOutstandingDues{"There are currently no customers with outstanding dues.",
                                      "বর্তমানে কোনো বকেয়া গ্রাহক নেই।"};
inline constexpr Tx needsInternet{"This operation required internet connection",
                                  "এই কার্যকলাপের জন্য ইন্টারনেট সংযোগ প্রয়োজন"};
inline constexpr Tx buySmsPackage = txSame("Buy SMS Package");

inline constexpr Tx smsHistories{"SMS Histories", "এসএমএস হিস্টোরি"};
inline constexpr Tx sendSms{"Send SMS", "এসএমএস পাঠান"};
inline constexpr Tx purchasedSms{"Purchased SMS", "ক্রয়কৃত এসএমএস"};
inline constexpr Tx date{"Date", "তারিখ"};
inline constexpr Tx paymentMethod{"Payment Method", "পেমেন্ট মেথড"};
// Joined as trxAmount, amount, tk: an amount text of "250" reads "Trx Amount: 250 TK". The colon
// and both spaces come from these texts.
inline constexpr Tx trxAmount = txSame("Trx Amount: ");
inline constexpr Tx tk = txSame(" TK");
inline constexpr Tx trxId = txSame("Trx Id: ");

inline constexpr Tx purchaseSms{"Purchase SMS", "ক্রয় এসএমএস"};
// Both languages end in a space, which keeps a number put straight after them apart.
inline constexpr Tx remainingMessage{"Remaining Message ", "অবশিষ্ট এসএমএস আছে "};
inline constexpr Tx messagePack{"Message Pack", "এসএমএস প্যাক"};
inline constexpr Tx selectSmsBundle{"Select SMS Bundle", "এসএমএস বান্ডেল"};
// Starts with a space so that it can follow a value directly.
inline constexpr Tx smsBundle = txSame(" SMS Bundle");
inline constexpr Tx rate = txSame("Rate: ");
inline constexpr Tx tkPerMessage = txSame(" tk / Message");
inline constexpr Tx tkShort = txSame(" tk");
inline constexpr Tx totalPrice = txSame("Total Price");
inline constexpr Tx paymentInvoice = txSame("Payment Invoice: ");
inline constexpr Tx price{"Price", "দাম"};
inline constexpr Tx subTotal = txSame("Sub Total");
inline constexpr Tx selectPaymentMethod = txSame("Select Payment Method");
inline constexpr Tx bKash = txSame("bKash");
inline constexpr Tx sslCommerz = txSame("SSLCommerz");
inline constexpr Tx merchantInfo = txSame("Merchant Info");
inline constexpr Tx email = txSame("Email");
inline constexpr Tx billingInformation = txSame("Billing Information");
inline constexpr Tx city = txSame("City");
inline constexpr Tx postCode = txSame("Post Code");
inline constexpr Tx proceed = txSame("Proceed");
inline constexpr Tx somethingWentWrong = txSame("Something went wrong!");

}  // namespace messages::sms_texts
