#pragma once
// The texts of the warranty screens, English and Bangla, and the step badge's tone.
#include "stock/data/warranty_models.h"
#include "uikit/cards.h"
#include "uikit/l10n.h"

namespace stock::warranty_screen {

using uikit::Tx;

inline constexpr Tx kTotalProduct{"Total Product", "মোট পণ্য"};
inline constexpr Tx kSearchProducts{"Search Products", "পণ্য সার্চ করুন"};
inline constexpr Tx kSn{"SN", "SN"};
inline constexpr Tx kProductName{"Product Name", "পণ্যের নাম"};
inline constexpr Tx kCustomerName{"Customer Name", "গ্রাহকের নাম"};
inline constexpr Tx kStatus{"Status", "অবস্থা"};
inline constexpr Tx kDate{"Date", "তারিখ"};
inline constexpr Tx kAction{"Action", "অ্যাকশন"};
inline constexpr Tx kMobile{"Mobile", "মোবাইল"};
inline constexpr Tx kSerialNo{"Serial No", "সিরিয়াল নং"};
inline constexpr Tx kWarranty{"Warranty", "ওয়ারেন্টি"};
inline constexpr Tx kRemaining{"Remaining", "অবশিষ্ট"};
inline constexpr Tx kClaimBefore{"Claim Before", "আগের দাবি করুন"};
inline constexpr Tx kDays{"Days", "দিন"};
inline constexpr Tx kNo{"No", " না !"};
inline constexpr Tx kClaimed{"Warranty Claimed", "ওয়ারেন্টি দাবি করুণ"};
inline constexpr Tx kSupplier{"Supplier", "সাপ্লায়ার"};
inline constexpr Tx kClaimDate{"Claim Date", "দাবির তারিখ"};
inline constexpr Tx kReceived{"Warranty Received", "প্রাপ্ত ওয়ারেন্টি "};
inline constexpr Tx kReceivedDate{"Received Date", "প্রাপ্তির তারিখ"};
inline constexpr Tx kReplacedSerial{"Replaced Serial No", "প্রতিস্থাপিত সিরিয়াল নম্বর"};
inline constexpr Tx kDelivered{"Warranty Delivered", "ওয়ারেন্টি ডেলিভারি করা হয়েছে"};
inline constexpr Tx kDeliveredDate{"Delivered Date", "ডেলিভারির তারিখ"};
inline constexpr Tx kDeliveredSerial{"Delivered Serial No", "সিরিয়াল নম্বর ডেলিভারি করা হয়েছে "};
inline constexpr Tx kNotFound{"Warranty not found!", "ওয়ারেন্টি পাওয়া যায়নি!"};
inline constexpr Tx kBack{"Back", "ফিরে যান"};
inline constexpr Tx kSaleHint{"select SaleVoucher or Search Product Serial", "বিক্রয় ভাউচার বা পণ্যের সিরিয়াল খুঁজুন"};
inline constexpr Tx kSelectProduct{"Select Product", "পণ্য নির্বাচন করুন"};
inline constexpr Tx kSelectSerial{"Select Serial*", "সিরিয়াল নির্বাচন করুন*"};
inline constexpr Tx kNoProduct{"No Product Found!", "কোনো পণ্য পাওয়া যায়নি!"};
inline constexpr Tx kInstant{"Instant Replacement", "তাৎক্ষণিক রিপ্লেসমেন্ট করুন"};
inline constexpr Tx kDeliveredProductSerial{"Delivered Product Serial No", "ডেলিভারি করা পণ্যের সিরিয়াল নম্বর"};
inline constexpr Tx kSave{"Save", "সেভ"};
inline constexpr Tx kClaimTitle{"Add Warranty Claim", "ওয়ারেন্টি দাবি যোগ করুন"};
inline constexpr Tx kReceiveAdd{"Add Warranty Receive", "ওয়ারেন্টি রিসিভ যোগ করুন"};
inline constexpr Tx kReceiveUpdate{"Update Warranty Receive", "ওয়ারেন্টি রিসিভ আপডেট করুন"};
inline constexpr Tx kDeliveryAdd{"Add Warranty Delivery", "ওয়ারেন্টি ডেলিভারি যোগ করুন"};
inline constexpr Tx kDeliveryUpdate{"Update Warranty Delivery", "ওয়ারেন্টি ডেলিভারি আপডেট করুন"};
inline constexpr Tx kDeliveryDate{"Delivery Date", "ডেলিভারির তারিখ"};
inline constexpr Tx kUpdate{"Update", "আপডেট"};

inline QString txt(Tx t) { return uikit::tr2(t); }

// Requested negative, claimed caution, received neutral, delivered positive.
inline uikit::ConditionTextType toneOf(WarrantyType type) {
    switch (type) {
        case WarrantyType::requested:
            return uikit::ConditionTextType::negative;
        case WarrantyType::claimed:
            return uikit::ConditionTextType::caution;
        case WarrantyType::received:
            return uikit::ConditionTextType::neutral;
        case WarrantyType::delivered:
            break;
    }
    return uikit::ConditionTextType::positive;
}

}  // namespace stock::warranty_screen
