#pragma once
// Texts of the sale line editor: its checks, its fields and its messages. Those without a Bangla
// form of their own are shown in English in both languages.
#include "uikit/l10n.h"

namespace sales::texts {

inline constexpr uikit::Tx noProductFound = uikit::txSame("No Product Found!");
inline constexpr uikit::Tx productAlreadyAdded = uikit::txSame("This Product Already Added");
inline constexpr uikit::Tx serialAlreadyAdded = uikit::txSame("This serial Number already added in your list!");
inline constexpr uikit::Tx selectProductToContinue = uikit::txSame("Select a product to continue");
inline constexpr uikit::Tx serialRequired = uikit::txSame("Product serial number is required");
// Two blanks between "of" and "must".
inline constexpr uikit::Tx serialCountMismatch =
    uikit::txSame("Product Quantity and serials Number of  must be equal!");
inline constexpr uikit::Tx selectServiceToContinue = uikit::txSame("Select a service to continue");
inline constexpr uikit::Tx selectBatchNumber{"Select Batch Number", "ব্যাচ নম্বর নির্বাচন করুন"};
// A warranty needs the voucher and supplier of the sold serial's stock.
inline constexpr uikit::Tx warrantyWithoutPurchase{
    "No purchase or supplier is recorded for serial %1, so its warranty cannot be kept. Record the "
    "supplier of this stock first.",
    "সিরিয়াল %1 এর কোনো ক্রয় বা সরবরাহকারী নেই, তাই এর ওয়ারেন্টি রাখা যাবে না। আগে এই স্টকের সরবরাহকারী যোগ করুন।"};

inline constexpr uikit::Tx productLabel{"Product", "পণ্য"};
inline constexpr uikit::Tx serviceLabel = uikit::txSame("Service");
inline constexpr uikit::Tx productRequired = uikit::txSame("Product is required!");
inline constexpr uikit::Tx serviceRequired = uikit::txSame("Service is required!");
inline constexpr uikit::Tx batchExpired = uikit::txSame("This batch is expired!");
inline constexpr uikit::Tx productSerialNumber{"Product Serial Number", "পণ্য সিরিয়াল নম্বর"};

inline constexpr uikit::Tx priceLabel = uikit::txSame("Price*");
inline constexpr uikit::Tx minimumSale = uikit::txSame("Minimum Sale: ");
inline constexpr uikit::Tx priceRequired = uikit::txSame("Price is Required!");
inline constexpr uikit::Tx invalidPrice = uikit::txSame("Invalid Price!");
inline constexpr uikit::Tx priceAboveZero = uikit::txSame("Price should be greater than 0!");
inline constexpr uikit::Tx priceBelowMinimum = uikit::txSame("Price should be greater than minimum sale price");
inline constexpr uikit::Tx priceAboveMrp = uikit::txSame("Price should be less than or equal MRP");
inline constexpr uikit::Tx overwritePriceLabel{"Overwrite Price", "মূল্য ওভাররাইট করুন"};
inline constexpr uikit::Tx overPriceTooLow = uikit::txSame("Over Price should be greater than mrp Price!");
inline constexpr uikit::Tx quantityLabel{"Quantity", "পরিমাণ"};
inline constexpr uikit::Tx quantityRequired = uikit::txSame("Quantity is Required!");
inline constexpr uikit::Tx invalidQuantity = uikit::txSame("Invalid Quantity!");
inline constexpr uikit::Tx quantityAboveZero = uikit::txSame("Quantity should be greater than 0!");
inline constexpr uikit::Tx quantityExceedsStock = uikit::txSame("Quantity exceeds stock!");
inline constexpr uikit::Tx unitLabel = uikit::txSame("Unit*");
inline constexpr uikit::Tx unitRequired{"Unit is required!", "ইউনিট দিতে হবে"};
inline constexpr uikit::Tx noteLabel{"Note", "নোট"};
inline constexpr uikit::Tx vatLabel = uikit::txSame("VAT");
inline constexpr uikit::Tx invalidVat = uikit::txSame("Invalid VAT!");
inline constexpr uikit::Tx vatBelowZero = uikit::txSame("VAT can not be less than 0%");
inline constexpr uikit::Tx vatAboveHundred = uikit::txSame("VAT can not be greater than 100%");

inline constexpr uikit::Tx subTotal{"Sub Total", "মোট দাম"};
inline constexpr uikit::Tx discountLabel{"Discount", "ডিসকাউন্ট"};
inline constexpr uikit::Tx vatColon = uikit::txSame("VAT: ");
inline constexpr uikit::Tx totalPrice{"Total Price", "মোট দাম"};
inline constexpr uikit::Tx addProduct{"Add Product", "পণ্য যোগ করুন"};
inline constexpr uikit::Tx addService = uikit::txSame("Add Service");
inline constexpr uikit::Tx updateLine{"Update", "আপডেট"};
inline constexpr uikit::Tx resetLine = uikit::txSame("Reset");

inline constexpr uikit::Tx serialNo{"Serial No", "সিরিয়াল নং"};
inline constexpr uikit::Tx selectedCount = uikit::txSame("Selected : ");

}  // namespace sales::texts
