/*
 * Holds the English and Bangla texts of the product entry screens as compile-time pairs. The
 * widgets either pass a whole Tx to a kit control or turn it into a string with tr2, and texts set
 * as plain strings have to be set again when the language changes. Several names, such as
 * kCategory and kMrp, also exist in the details page's namespace, some with other Bangla wording,
 * so opening both namespaces in one scope would make those names ambiguous.
 */
#pragma once
// The texts of the product entry screens, English and Bangla.
#include "uikit/l10n.h"

namespace products::entry_labels {

using uikit::Tx;

inline constexpr Tx kBasic{"Basic", "বেসিক"};
inline constexpr Tx kDetails{"Details", "বিস্তারিত"};
inline constexpr Tx kVariations{"Variations", "ভ্যারিয়েশন"};
inline constexpr Tx kProductBarcode{"Product Barcode", "পণ্যের বারকোড"};
inline constexpr Tx kBack{"Back", "ফিরে যান"};
inline constexpr Tx kProductName{"Product Name", "পণ্যের নাম"};
inline constexpr Tx kGenericName{"Generic Name", "জেনেরিক নাম"};
inline constexpr Tx kPower{"Power", "পাওয়ার"};
inline constexpr Tx kCategory{"Category", "ক্যাটাগরি"};
inline constexpr Tx kBrand{"Brand", "ব্র্যান্ড"};
inline constexpr Tx kUnit{"Unit", "ইউনিট"};
inline constexpr Tx kNetWeight{"Net Weight", "নেট ওজন"};
inline constexpr Tx kPurchasePrice{"Purchase Price", "ক্রয় মূল্য"};
inline constexpr Tx kMrp{"MRP", "এমআরপি"};
inline constexpr Tx kMinSalePrice{"Minimum Sale Price", "সর্বনিম্ন বিক্রয় মূল্য"};
inline constexpr Tx kProfit{"Profit", "মুনাফা"};
inline constexpr Tx kNext{"Next", "পরবর্তী"};
// Serves as the empty text of the generic name, category, brand and unit pickers as well, so a
// change of wording reaches all four.
inline constexpr Tx kNoProductFound{"No Product Found!", "কোনো পণ্য পাওয়া যায়নি!"};
inline constexpr Tx kDiscount{"Discount", "ডিসকাউন্ট"};
inline constexpr Tx kDiscountAmount{"Discount Amount", "ডিসকাউন্ট মূল্য"};
inline constexpr Tx kVatIncluded{"VAT Included", "ভ্যাট যুক্ত"};
inline constexpr Tx kVat{"VAT", "ভ্যাট"};
inline constexpr Tx kWarranty{"Warranty", "ওয়ারেন্টি"};
inline constexpr Tx kWarrantyDays{"Warranty Days", "ওয়ারেন্টি সময়"};
inline constexpr Tx kNote{"Note", "নোট"};
inline constexpr Tx kImage{"Image", "ছবি"};
inline constexpr Tx kChangeImage{"Change image", "ছবি পরিবর্তন করুন"};
inline constexpr Tx kRemoveImage{"Remove image", "ছবি মুছুন"};
inline constexpr Tx kMinStock{"Min Stock Level", "সর্বনিম্ন স্টক লেভেল"};
inline constexpr Tx kBarcodeField{"Product BarCode", "পণ্যের বারকোড"};
inline constexpr Tx kSelectSupplier{"Select supplier", "সরবরাহকারী নির্বাচন করুন"};
// Chosen when a supplier's total due is above the total advance. The payable text stands for the
// opposite case, and an even balance shows neither.
inline constexpr Tx kReceivable{"Receivable", "পাওনা"};
inline constexpr Tx kPayable{"Payable", "দেনা"};
// The label of the save button for a new product. The same button takes the update text below when
// an existing product is edited.
inline constexpr Tx kSave{"Save", "সেভ"};
inline constexpr Tx kUpdate{"Update", "আপডেট"};
inline constexpr Tx kOpeningStock{"Opening Stock", "ওপেনিং স্টক"};
inline constexpr Tx kBatchWiseStock{"Batch Wise Stock", "ব্যাচ ওয়াইজ স্টক"};
inline constexpr Tx kSerialNo{"Serial No", "সিরিয়াল নং"};
inline constexpr Tx kTotalItem{"Total Item", "মোট আইটেম"};
inline constexpr Tx kAddSerial{"Add serial numbers", "সিরিয়াল নম্বর যোগ করুন"};
inline constexpr Tx kBatchEntry{"Batch Entry", "ব্যাচ এন্ট্রি"};
inline constexpr Tx kUpdateBatchEntry{"Update Batch Entry", "ব্যাচ এন্ট্রি আপডেট"};
inline constexpr Tx kBatchNo{"Batch No.", "ব্যাচ নং"};
inline constexpr Tx kQuantity{"Quantity", "পরিমাণ"};
inline constexpr Tx kMfgDate{"Mfg. Date", "উৎপাদনের তারিখ"};
inline constexpr Tx kExpDate{"Expiration Date", "মেয়াদ শেষের তারিখ"};
inline constexpr Tx kSubmit{"Submit", "সাবমিট"};
inline constexpr Tx kClose{"Close", "বন্ধ করুন"};
inline constexpr Tx kDate{"Date", "তারিখ"};
inline constexpr Tx kAddNewBatch{"Add New Batch", "নতুন ব্যাচ যোগ করুন"};
inline constexpr Tx kEdit{"Edit", "এডিট"};
inline constexpr Tx kDelete{"Delete", "ডিলিট"};
inline constexpr Tx kTitle{"Serial No", "সিরিয়াল নং"};
inline constexpr Tx kAdd{"Add", "যোগ করুন"};
inline constexpr Tx kGenerate{"Generate ", "তৈরি করুন"};
inline constexpr Tx kScan{"Scan", "স্ক্যান"};
inline constexpr Tx kRemove{"Remove", "মুছুন"};

}  // namespace products::entry_labels
