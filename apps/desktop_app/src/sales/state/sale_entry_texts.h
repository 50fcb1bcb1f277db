/*
 * Defines each user-facing text as an inline constexpr uikit::Tx pair, English first and Bangla
 * second, so several source files can include the header and still share one object per text. Both
 * namespace blocks open the same namespace: the first holds reasons to refuse a sale, the second
 * the results of sending a message and saving a sale.
 */
#pragma once
// Texts of the sale entry's checks and messages, English and Bangla.
#include "uikit/texts/kit_texts.h"
#include "uikit/l10n.h"

namespace sales::texts {

inline constexpr uikit::Tx selectValidCustomer{"Select a Valid Customer", "সঠিক গ্রাহক নির্বাচন করুন"};
inline constexpr uikit::Tx generalCustomerDue{"General Customer can't due payment!",
                                              "সাধারণ গ্রাহক বাকিতে কিনতে পারবেন না!"};
inline constexpr uikit::Tx generalCustomerAdvance{"General Customer can't Advance payment!",
                                                  "সাধারণ গ্রাহক অগ্রিম পরিশোধ করতে পারবেন না!"};
inline constexpr uikit::Tx crossCreditLimit{"Cross Credit limit!", "ক্রেডিট সীমা অতিক্রম করেছে!"};
inline constexpr uikit::Tx overPriceNeedsFullPayment{"You cant sell in Due or Advance with over price",
                                                     "অতিরিক্ত মূল্যে বাকি বা অগ্রিমে বিক্রয় করা যাবে না"};

}  // namespace sales::texts

namespace sales::texts {

inline constexpr uikit::Tx smsSent{"Sms sent successfully", "এসএমএস সফলভাবে পাঠানো হয়েছে"};
// Shares the kit's wording instead of repeating it, so a change there shows here too after a
// rebuild.
inline constexpr uikit::Tx somethingWentWrong = uikit::kit_texts::somethingWentWrong;
// The trailing blank is part of the text.
inline constexpr uikit::Tx noSmsLeft{"You have 0 sms left ", "আপনার আর কোনো এসএমএস বাকি নেই "};
inline constexpr uikit::Tx noInternet{"No Internet Connection!", "ইন্টারনেট সংযোগ নেই!"};
inline constexpr uikit::Tx saleAdded{"Sale added successfully", "বিক্রয় সফলভাবে যোগ হয়েছে"};
inline constexpr uikit::Tx saleUpdated{"Sale updated successfully", "বিক্রয় সফলভাবে হালনাগাদ হয়েছে"};

}  // namespace sales::texts
