#pragma once
// The visible texts of the user profile, PIN change, business profile and referral screens.
#include "uikit/l10n.h"

namespace accounts::profile_texts {
using uikit::Tx;
using uikit::txSame;

inline constexpr Tx userProfile{"User Profile", "ইউজার প্রোফাইল"};
inline constexpr Tx updateUserProfile{"Update User Profile", "ইউজার প্রোফাইল আপডেট"};
inline constexpr Tx name{"Name", "নাম"};
inline constexpr Tx mobileNumber{"Mobile Number", "মোবাইল নাম্বার"};
inline constexpr Tx billing{"Billing", "বিলিং"};
inline constexpr Tx address{"Address", "ঠিকানা"};
inline constexpr Tx city{"City", "শহর"};
inline constexpr Tx postalCode{"Postal Code", "পোস্টাল কোড"};
inline constexpr Tx country{"Country", "দেশ"};
inline constexpr Tx referralCode{"Referral Code ", "রেফারেল কোড"};
inline constexpr Tx deleteAccount{"Delete Account", "একাউন্ট ডিলিট করুন"};
inline constexpr Tx yourName{"Your Name", "আপনার নাম"};
inline constexpr Tx yourMobileNumber{"Your Mobile Number", "আপনার মোবাইল নম্বর"};
inline constexpr Tx save{"Save", "সেভ"};
inline constexpr Tx edit{"Edit", "এডিট"};

inline constexpr Tx changePinCode{"Change Pin Code", "পিন কোড পরিবর্তন করুন"};

inline constexpr Tx businessProfile{"Business Profile", "ব্যবসায়িক প্রোফাইল"};
inline constexpr Tx updateBusinessProfile{"Update Business Profile", "ব্যবসার প্রোফাইল আপডেট"};
inline constexpr Tx businessName{"Business Name", "ব্যবসার নাম"};
inline constexpr Tx businessType{"Business Type", "ব্যবসার ধরন"};
inline constexpr Tx businessMobileNumber{"Business Mobile Number", "ব্যবসার মোবাইল নম্বর"};
inline constexpr Tx businessAddress{"Business Address", "ব্যবসার ঠিকানা"};
inline constexpr Tx email{"Email", "ইমেইল"};
inline constexpr Tx businessServices{"Business Services", "ব্যবসায়িক সেবা"};
inline constexpr Tx website{"Website", "ওয়েবসাইট"};

inline constexpr Tx referrals{"Referrals", "রেফারেল"};
inline constexpr Tx needsInternet{"This operation required internet connection",
                                  "এই কার্যকলাপের জন্য ইন্টারনেট সংযোগ প্রয়োজন"};
inline constexpr Tx earnings{"Earnings", "উপার্জন"};
inline constexpr Tx withdraw{"Withdraw", "উত্তোলন করুন"};
inline constexpr Tx totalReferrals{"Total Referrals", "মোট রেফারেল"};
inline constexpr Tx subscribed{"Subscribed", "সাবস্ক্রাইবড"};
inline constexpr Tx expired{"Expired", "মেয়াদোত্তীর্ণ"};
inline constexpr Tx all{"All", "সব"};
inline constexpr Tx package{"Package", "প্যাকেজ"};
inline constexpr Tx price{"Price", "দাম"};
inline constexpr Tx youEarned{"You Earned", "আপনার উপার্জন"};
inline constexpr Tx active{"Active", "সক্রিয়"};
inline constexpr Tx noneReferred{"No one has been referred by you at this time!", " বর্তমানে কোনো রেফারেল নেই।"};
inline constexpr Tx noneExpired{"No Expired Referrals at this time!", "বর্তমানে কোনো মেয়াদোত্তীর্ণ রেফারেল নেই।"};

// "Billing" + " " + the second word.
inline QString billingLabel(const Tx& second) { return uikit::tr2(billing) + QStringLiteral(" ") + uikit::tr2(second); }

}  // namespace accounts::profile_texts
