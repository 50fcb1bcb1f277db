/*
 * Holds the messages of the warranty cases as constants, each a pair with English first and
 * Bengali second, so a change of wording has to be made in both. The repository passes its failure
 * texts through uikit::tr2 to get the text it answers with. After the results of the writes come
 * the names of the steps, then the messages for input that the dialogs refuse. There is no logic
 * here, only the wording of the rules.
 */
#pragma once
// Texts of the warranty cases: the repository's failure texts and the state objects' messages.
#include "uikit/l10n.h"

namespace stock::warranty_texts {

using uikit::Tx;

inline constexpr Tx insertFailed{"Couldn't Insert Warranty!", "ওয়ারেন্টি যোগ করা যায়নি!"};
inline constexpr Tx deleteFailed{"Couldn't Delete Warranty!", "ওয়ারেন্টি মুছে ফেলা যায়নি!"};
// This and the next two are passed to updateStep, which uses the text both as its answer and as
// the log message.
inline constexpr Tx claimFailed{"Couldn't Claimed Delivery!", "ওয়ারেন্টি দাবি সংরক্ষণ করা যায়নি!"};
inline constexpr Tx receiveFailed{"Couldn't Received Delivery!", "ওয়ারেন্টি রিসিভ সংরক্ষণ করা যায়নি!"};
inline constexpr Tx deliverFailed{"Couldn't Update Delivery!", "ওয়ারেন্টি ডেলিভারি সংরক্ষণ করা যায়নি!"};
inline constexpr Tx readFailed{"Couldn't read Warranty!", "ওয়ারেন্টি পড়া যায়নি!"};

inline constexpr Tx added{"Add successfully", "সফলভাবে যোগ করা হয়েছে"};
inline constexpr Tx deleted{"Warranty Delete Successfully", "ওয়ারেন্টি সফলভাবে মুছে ফেলা হয়েছে"};
inline constexpr Tx claimed{"Add claimed successfully", "সফলভাবে দাবি যোগ করা হয়েছে"};
inline constexpr Tx received{"Add Received successfully", "সফলভাবে রিসিভ যোগ করা হয়েছে"};
// Differs from received because a case can be received more than once, each time overwriting its
// date and serial; deliveryUpdated does the same for deliveries.
inline constexpr Tx receiveUpdated{"Updated Received successfully", "সফলভাবে রিসিভ আপডেট করা হয়েছে"};
inline constexpr Tx delivered{"Add delivery successfully", "সফলভাবে ডেলিভারি যোগ করা হয়েছে"};
inline constexpr Tx deliveryUpdated{"Updated delivery successfully", "সফলভাবে ডেলিভারি আপডেট করা হয়েছে"};
inline constexpr Tx noWriteAccess{"You don't have write access!", "আপনার লেখার অনুমতি নেই!"};
inline constexpr Tx noDeleteAccess{"You don't have delete access!", "আপনার মুছে ফেলার অনুমতি নেই!"};

// The four steps, as the list and the details show them.
inline constexpr Tx requested{"Requested", "অনুরোধ করেছে"};
// The Step ending keeps these three apart from claimed, received and delivered above, which are
// success messages in the same namespace.
inline constexpr Tx claimedStep{"Claimed", "দাবি করেছি"};
inline constexpr Tx receivedStep{"Received", "রিসিভ করেছি"};
inline constexpr Tx deliveredStep{"Delivered", "ডেলিভারি দিয়েছি"};
// Stands beside the steps but has no WarrantyType value.
inline constexpr Tx all{"All", "সব"};

}  // namespace stock::warranty_texts

namespace stock::warranty_texts {

// The checks of the claim, receive and delivery dialogs.
inline constexpr Tx claimDateRequired{"Claim date is required!", "দাবির তারিখ আবশ্যক!"};
// In an instant replacement the customer is served first, so the claim is dated against the
// delivery; otherwise the order is claim, receipt, delivery.
inline constexpr Tx claimAfterDelivery{"For instant replace Claim date should after delivered date",
                                       "তাৎক্ষণিক রিপ্লেসমেন্টে দাবির তারিখ ডেলিভারির তারিখের পরে হতে হবে"};
inline constexpr Tx claimNotAfterToday{"Claim date can't be after today", "দাবির তারিখ আজকের পরে হতে পারে না"};
inline constexpr Tx claimNotBeforeToday{"For instant replace Claim date can't be before today",
                                        "তাৎক্ষণিক রিপ্লেসমেন্টে দাবির তারিখ আজকের আগে হতে পারে না"};
inline constexpr Tx receiveDateRequired{"Received date is required!", "প্রাপ্তির তারিখ আবশ্যক!"};
inline constexpr Tx receiveAfterClaim{"Received date should after claim date",
                                      "প্রাপ্তির তারিখ দাবির তারিখের পরে হতে হবে"};
inline constexpr Tx replacedSerialRequired{"Replaced Serial No date is required!",
                                           "প্রতিস্থাপিত সিরিয়াল নম্বর আবশ্যক!"};
inline constexpr Tx deliveryDateRequired{"Delivery date is required!", "ডেলিভারির তারিখ আবশ্যক!"};
inline constexpr Tx deliveryAfterReceive{"Delivered Date should after Received Date",
                                         "ডেলিভারির তারিখ প্রাপ্তির তারিখের পরে হতে হবে"};
inline constexpr Tx deliveredSerialRequired{"Delivered Serial No is required!",
                                            "ডেলিভারি করা সিরিয়াল নম্বর আবশ্যক!"};
// An ordinary delivery is held against the serial that was received; in an instant replacement the
// delivery comes before the claim, so there is no such serial yet.
inline constexpr Tx deliveredSerialMismatch{"Delivered Serial No is not matched to Received Serial No",
                                            "ডেলিভারি করা সিরিয়াল নম্বর প্রাপ্ত সিরিয়াল নম্বরের সাথে মেলেনি"};
inline constexpr Tx instantSerialRequired{"Delivered Product Serial No date is required!",
                                          "ডেলিভারি করা পণ্যের সিরিয়াল নম্বর আবশ্যক!"};
// A case stored without a sale voucher would be missing from the joined reads, which find the
// customer through the sale.
inline constexpr Tx saleRequired{"Select Sale Voucher is required!", "বিক্রয় ভাউচার নির্বাচন আবশ্যক!"};
// warrantyDetailToTableData refuses an empty product id as well.
inline constexpr Tx productRequired{"Select Product is required", "পণ্য নির্বাচন আবশ্যক"};

}  // namespace stock::warranty_texts
