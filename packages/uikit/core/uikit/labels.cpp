/*
 * Supplies the English and Bangla labels for two kinds of identifier: OptionKey values, found by
 * position in two parallel arrays, and text keys, found in one table of rows. An option key can be
 * turned into its name, back from its name, or into its label, and option_lists groups the keys
 * into ready choices. Text keys go through a hash built on first use, and a missing label is
 * logged and replaced by a fallback. labelOfServerName() starts from the English text of a row
 * instead of its key and answers in the current language.
 */
#include "uikit/labels.h"

#include <QHash>
#include <array>

#include "uikit/kit_log.h"

namespace uikit {

namespace {

// Labels by the numeric value of OptionKey, so the rows must stand in the order of the enumerators
// and of kOptionKeyNames. A row inserted or moved in one place only gives other keys a neighbour's
// label, and the compiler does not notice. Too many rows fail to compile, but too few leave null
// pointers at the end, which QString::fromUtf8() turns into empty labels. The comment after each
// row repeats its entry in kOptionKeyNames. The order is not alphabetical throughout (next15Days
// stands before last7Days), so do not sort the table.
const std::array<Tx, kOptionKeyCount> kOptionKeyLabels = {{
    {"Add subcategory", "সাব-ক্যাটাগরি যোগ করুন"},  // addChild
    {"Admin", "অ্যাডমিন"},                         // admin
    {"Advance Paid", "অগ্রিম প্রদান"},              // advance
    {"All", "সব"},                                // all
    {"Cash In", "মোট পেলাম"},                     // cashIn
    {"Cash Out", "মোট দিলাম"},                    // cashOut
    {"Claimed", "দাবি করেছি"},                    // claimed
    {"Custom", "কাস্টম"},                          // custom
    {"Customer", "কাস্টমার"},                      // customer
    {"Delete", "ডিলিট"},                          // delete
    {"Delivered", "ডেলিভারি দিয়েছি"},             // delivered
    {"Due", "বাকি"},                              // due
    {"Edit", "এডিট"},                             // edit
    {"In Stock", "স্টকে আছে"},                     // inStock
    {"Last 15 Days", "গত ১৫ দিন"},                // last15Days
    {"Next 15 Days", "পরবর্তী ১৫ দিন"},            // next15Days
    {"Last 7 Days", "গত ৭ দিন"},                  // last7Days
    {"Next 3 Days", "পরবর্তী ৩ দিন"},              // next3Days
    {"Next 7 Days", "পরবর্তী ৭ দিন"},              // next7Days
    {"Next 30 Days", "পরবর্তী ৩০ দিন"},            // next30Days
    {"Out of Stock", "স্টকে নেই"},                 // outOfStock
    {"Owner", "মালিক"},                           // owner
    {"Paid", "পরিশোধিত"},                         // paid
    {"Purchase", "ক্রয়"},                          // purchase
    {"Purchase Return", "ক্রয় ফেরত"},              // purchaseReturn
    {"Received", "রিসিভ করেছি"},                  // received
    {"Requested", "অনুরোধ করেছে"},                 // requested
    {"Sales", "বিক্রয়"},                           // sales
    {"Sales Return", "বিক্রয় ফেরত"},               // salesReturn
    {"Send Due SMS", "ডিউ এসএমএস পাঠান"},         // sendDueSms
    {"Staff", "কর্মী"},                            // staff
    {"This Month", "এই মাস"},                     // thisMonth
    {"Today", "আজ"},                              // today
    {"Total Cash Received", "মোট ক্যাশ রিসিভ"},    // totalCashReceived
    {"Cash", "ক্যাশ"},                             // cash
    {"Mobile Banking", "মোবাইল ব্যাংকিং"},         // mobileBanking
    {"Bank", "ব্যাংক"},                            // bank
    {"Daily", "দৈনিক"},                           // daily
    {"Weekly", "সাপ্তাহিক"},                       // weekly
    {"Monthly", "মাসিক"},                         // monthly
    {"Party Payment", "পার্টি পেমেন্ট"},            // partyPayment
    {"Expense", "ব্যয়"},                           // expense
    {"Other Income", "অন্যান্য আয়"},                // otherIncome
    {"Fund Transfer", "তহবিল স্থানান্তর"},          // fundTransfer
    {"Payment Received", "পেমেন্ট রিসিভ"},         // paymentReceived
    {"Upcoming", "আসন্ন"},                         // upcoming
    {"Completed", "সম্পন্ন"},                       // completed
    {"Expired", "মেয়াদোত্তীর্ণ"},                   // expired
    {"Payable", "পেমেন্ট"},                        // payable
    {"Receivable", "প্রাপ্য"},                      // receivable
    {"Profit", "মুনাফা"},                          // profit
    {"Loss", "ক্ষতি"},                             // loss
    {"Viewer", "ভিউয়ার"},                         // viewer
    {"Open", "ওপেন"},                             // open
    {"Closed", "ক্লোজড"},                          // closed
}};

// Names by the same position as in kOptionKeyLabels: entry 3, counted from zero, is "all" here and
// "All" there. The strings are both what optionKeyName() returns and what optionKeyFromName()
// accepts, so after a change here a name obtained earlier is no longer recognised. They must be
// unique, because the search stops at the first match, and plain ASCII, because they are read as
// Latin-1.
const std::array<const char*, kOptionKeyCount> kOptionKeyNames = {{
    "addChild",
    "admin",
    "advance",
    "all",
    "cashIn",
    "cashOut",
    "claimed",
    "custom",
    "customer",
    "delete",
    "delivered",
    "due",
    "edit",
    "inStock",
    "last15Days",
    "next15Days",
    "last7Days",
    "next3Days",
    "next7Days",
    "next30Days",
    "outOfStock",
    "owner",
    "paid",
    "purchase",
    "purchaseReturn",
    "received",
    "requested",
    "sales",
    "salesReturn",
    "sendDueSms",
    "staff",
    "thisMonth",
    "today",
    "totalCashReceived",
    "cash",
    "mobileBanking",
    "bank",
    "daily",
    "weekly",
    "monthly",
    "partyPayment",
    "expense",
    "otherIncome",
    "fundTransfer",
    "paymentReceived",
    "upcoming",
    "completed",
    "expired",
    "payable",
    "receivable",
    "profit",
    "loss",
    "viewer",
    "open",
    "closed",
}};

// One row of the content table. Rows are independent of the option tables even where the words
// agree: "advance" is labelled "Advance Paid" there and "Advance" here. Row order has two effects:
// contentKeys() returns the keys in this order, and labelOfServerName() takes the first row that
// has a given English text.
struct ContentKeyRow {
    // Matched exactly, including case: "Customer" has a row, "customer" has none. No spelling is
    // derived from another, which is why purchase_return and purchaseReturn each need a row, and
    // why mobile_banking (a report) and mobileBanking (a way to pay) can have different labels.
    const char* key;
    // Both forms have to be filled in: an empty one makes contentKeyLabel() treat the key as
    // missing, but in that language only. Where there is no separate Bangla form the English text
    // stands twice, as for cosmetic_shop. The bytes are read as UTF-8, so the source file must
    // stay in that encoding.
    Tx label;
};

// Business types, reports, menus and features, settings items and option values, table
// columns and label-print fields, in matching order.
const ContentKeyRow kContentKeyRows[] = {
    {"book_shop", {"Book Shop", "বইয়ের দোকান"}},
    {"sales_report", {"Sales Transaction Report", "বিক্রয় লেনদেন প্রতিবেদন"}},
    {"purchase_report", {"Purchase Transaction Report", "ক্রয় লেনদেন প্রতিবেদন"}},
    {"profit_loss", {"Profit and Loss report", "লাভ-ক্ষতি হিসাব বিবরণী"}},
    {"reuse_product_history", {"Reuse Product History", "পণ্য পুনঃব্যবহারের তথ্য"}},
    {"serial_number", {"Serial Number", "সিরিয়াল নম্বর"}},
    {"sale_details_report", {"Sale Details Report", "বিক্রয় বিস্তারিত প্রতিবেদন"}},
    {"cash_flow_report", {"Cash Book Report", "ক্যাশ বুক প্রতিবেদন"}},
    {"day_book_report", {"Day Book Report", "দৈনিক হিসাব প্রতিবেদন"}},
    {"mobile_banking", {"Mobile Banking Report", "মোবাইল ব্যাংকিং প্রতিবেদন"}},
    {"total_discount_report", {"Discount Report", "ছাড় প্রতিবেদন"}},
    {"total_vat_report", {"Total VAT Report", "মোট ভ্যাট প্রতিবেদন"}},
    {"party_statement_details", {"Party Statement details Report", "পার্টি লেজার বিস্তারিত প্রতিবেদন"}},
    {"daily_transaction_report", {"Daily Transaction Report", "দৈনিক লেনদেন প্রতিবেদন"}},
    {"user_wise_transaction_report", {"User Wise Transaction Report", "ব্যবহারকারী ভিত্তিক লেনদেন প্রতিবেদন"}},
    {"brand_wise_low_stock_report", {"Brand-wise Low Stock Report", "ব্র্যান্ডভিত্তিক কম স্টক প্রতিবেদন"}},
    {"brand_wise_stock_report", {"Brand Wise Stock Report", "ব্র্যান্ডভিত্তিক স্টক প্রতিবেদন"}},
    {"brand_wise_sales_report", {"Brand Wise Sales Report", "ব্র্যান্ডভিত্তিক বিক্রয় প্রতিবেদন"}},
    {"brand_wise_purchase_report", {"Brand Wise Purchase Report", "ব্র্যান্ডভিত্তিক ক্রয় প্রতিবেদন"}},
    {"cash_bank_ledger", {"Cash & Banks Ledger", "নগদ ও ব্যাংক লেজার"}},
    {"cash_bank_accounts", {"Cash And Bank Accounts Report", "ক্যাশ এবং ব্যাংক অ্যাকাউন্ট সমূহ"}},
    {"stock_summary", {"Stock Summary Report", "স্টক সামারি প্রতিবেদন"}},
    {"stock_adjustment", {"Stock Adjustment Report", "স্টক সমন্বয় রিপোর্ট"}},
    {"item_details", {"Item Detail Report", "পণ্যের বিস্তারিত প্রতিবেদন"}},
    {"item_wise_profit_loss_report", {"Item-wise Profit and Loss Report", "পণ্যভিত্তিক লাভ-ক্ষতি প্রতিবেদন"}},
    {"item_by_party_report", {"Items Wise Party Report", "পণ্যভিত্তিক পার্টি প্রতিবেদন"}},
    {"item_wise_sales_report", {"Item Wise Sales Report", "পণ্যভিত্তিক বিক্রয় প্রতিবেদন"}},
    {"item_wise_purchase_report", {"Item Wise Purchase Report", "পণ্যভিত্তিক ক্রয় প্রতিবেদন"}},
    {"party_statement", {"Party Statement Report", "পার্টি স্টেটমেন্ট প্রতিবেদন"}},
    {"all_parties_report", {"All Party Report", "সব পার্টি প্রতিবেদন"}},
    {"party_by_item_report", {"Party By Item Reports", "পার্টি অনুসারে পণ্যের প্রতিবেদন"}},
    {"sale_purchase_by_party", {"Sale Purchase By Party", "পার্টি অনুসারে ক্রয় বিক্রয় "}},
    {"expense_report", {"Expense Reports", "ব্যয় প্রতিবেদন"}},
    {"cash_counter", {"Cash Counter", "ক্যাশ কাউন্টার"}},
    {"cash_register_report", {"Cash Register Report", "ক্যাশ রেজিস্টার রিপোর্ট"}},
    {"expense_category_report", {"Expense Category Report", "খরচের ক্যাটেগরির প্রতিবেদন"}},
    {"invoice_wise_profit_loss", {"Invoice-wise Profit and Loss Report", "ইনভয়েস-ভিত্তিক লাভ-ক্ষতি প্রতিবেদন"}},
    {"clothing_shop", {"Clothing Shop", "কাপড়ের দোকান"}},
    {"crockeries_shop", {"Crockeries Shop", "ক্রোকারিজের দোকান"}},
    {"furniture_shop", {"Furniture Shop", "আসবাবপত্রের দোকান"}},
    {"grocery_shop", {"Grocery Shop", "মুদির দোকান"}},
    {"hardware_shop", {"Hardware Shop", "হার্ডওয়ারের দোকান"}},
    {"mobile_shop", {"Mobile Shop", "মোবাইলের দোকান"}},
    {"others_shop", {"Others Shop", "অন্যান্য দোকান"}},
    {"pharmacy_shop", {"Pharmacy", "ফার্মেসি"}},
    {"restaurant_shop", {"Restaurant", "রেস্টুরেন্ট"}},
    {"stationery_shop", {"Stationery Shop", "স্টেশনারী শপ"}},
    {"toy_shop", {"Toy Shop", "খেলনার দোকান"}},
    {"cosmetic_shop", {"Cosmetic Shop", "Cosmetic Shop"}},
    {"jewelry_shop", {"Jewelry Shop", "Jewelry Shop"}},
    {"sports_shop", {"Sports Shop", "Sports Shop"}},
    {"pet_shop", {"Pet Shop", "Pet Shop"}},
    {"home_decor", {"Home Decor", "Home Decor"}},
    {"sanitary_tiles", {"Sanitary Tiles", "Sanitary Tiles"}},
    {"Shoe_shop", {"Shoe Shop", "Shoe Shop"}},
    {"super_shop", {"Super Shop", "Super Shop"}},
    {"optical_shop", {"Optical Shop", "Optical Shop"}},
    {"gift_shop", {"Gift Shop", "Gift Shop"}},
    {"vehicle_accessories", {"Vehicle Accessories", "Vehicle Accessories"}},
    {"electrical_lighting", {"Electrical Lighting", "Electrical Lighting"}},
    {"food_confectionery", {"Food Confectionery", "Food Confectionery"}},
    {"electronic_shop", {"Electronic Shop", "Electronic Shop"}},
    {"reuse_product_shop", {"Reuse Product Shop", "পুনর্ব্যবহৃত পণ্যের দোকান"}},  // label chosen here
    {"dashboard", {"Dashboard", "ড্যাশবোর্ড"}},                        // label chosen here
    {"additional_charges", {"Additional Charges", "অতিরিক্ত চার্জ"}},  // label chosen here
    {"all", {"All", "সব"}},                                          // label chosen here
    {"other_income", {"Other Income", "অন্যান্য আয়"}},                 // label chosen here
    {"bank_accounts", {"Bank Accounts", "ব্যাংক অ্যাকাউন্ট"}},          // label chosen here
    {"business_management", {"Business Management", "ব্যবসা ব্যবস্থাপনা"}},
    {"cash_box", {"Cash Box", "ক্যাশ বক্স"}},   // label chosen here
    {"cash_flow", {"Cash Flow", "ক্যাশ ফ্লো"}},  // label chosen here: the title of the page it opens
    {"close_financial_year", {"Close Financial Year", "আর্থিক বছর শেষ করুন"}},
    {"invoice_paper_size", {"Invoice Paper Size", "চালান কাগজের মাপ"}},
    {"customer_list", {"Customer", "কাস্টমার লিস্ট"}},
    {"damaged_products", {"Damaged Products", "নষ্ট পণ্য"}},              // label chosen here
    {"data_backup", {"Data Backup", "ডাটা ব্যাকআপ"}},                    // label chosen here
    {"expired_items", {"Expired Items", "মেয়াদোত্তীর্ণ পণ্য"}},            // label chosen here
    {"expiring_items", {"Expiring Items", "মেয়াদ শেষ হতে যাওয়া পণ্য"}},  // label chosen here
    {"generic_name", {"Generic Name", "জেনেরিক নাম"}},                  // label chosen here
    {"help_and_support", {"Help and Support", "সাহায্য ও সহায়তা"}},      // label chosen here
    {"import_product", {"Import Product", "ইম্পোর্ট পণ্য"}},               // label chosen here
    {"logout", {"Sign Out", "সাইন আউট"}},
    {"low_stock_list", {"Low Stock List", "কম স্টকের তালিকা"}},   // label chosen here
    {"measurement_unit", {"Measurement Unit", "পরিমাপের একক"}},  // label chosen here
    {"installment", {"Installment", "কিস্তি"}},                   // label chosen here
    {"my_wallet", {"My Wallet", "আমার ওয়ালেট"}},
    {"other_expense", {"Other Expense", "অন্যান্য ব্যয়"}},  // label chosen here
    {"others", {"Others", "অন্যান্য"}},                    // label chosen here
    {"owner_cash_in", {"Owner Cash In", "মালিক দিলো"}},
    {"owner_cash_out", {"Owner Cash Out", "মালিক নিলো"}},
    {"party_payment", {"Party Payment", "পার্টি পেমেন্ট"}},        // label chosen here
    {"party", {"Party", "পার্টি"}},                               // label chosen here
    {"pay_mode", {"Pay Mode", "পেমেন্ট মোড"}},                    // label chosen here
    {"payment_receive", {"Payment Receive", "পেমেন্ট গ্রহণ"}},     // label chosen here
    {"payment_received", {"Payment Received", "পেমেন্ট রিসিভ"}},  // label chosen here
    {"product_brand", {"Brand", "ব্র্যান্ড"}},
    {"product_categories", {"Categories", "প্রোডাক্ট ক্যাটাগরি"}},
    {"product_name", {"Products", "পণ্যসমূহ"}},  // label chosen here: the menu opens the product list
    {"products", {"Products", "পণ্যসমূহ"}},                  // label chosen here
    {"product", {"Product", "পণ্য"}},                       // label chosen here
    {"purchase_order", {"Purchase Order", "ক্রয় অর্ডার"}},      // label chosen here
    {"invoice_scan", {"Invoice Scan", "চালান স্ক্যান"}},           // label chosen here
    {"fund_transfer", {"Fund Transfer", "ফান্ড ট্রান্সফার"}},      // label chosen here
    {"service", {"Service", "সার্ভিস"}},                         // label chosen here
    {"damaged_product", {"Damaged Products", "নষ্ট পণ্য"}},       // label chosen here
    {"invoice_template", {"Invoice Template", "চালান টেমপ্লেট"}},  // label chosen here
    {"purchase_return", {"Purchase Return", "ক্রয় ফেরত"}},  // label chosen here
    {"purchase", {"Purchase", "ক্রয়"}},                     // label chosen here
    {"purchaseReturn", {"Purchase Return", "ক্রয় ফেরত"}},   // label chosen here
    {"reports", {"Reports", "প্রতিবেদন"}},                  // label chosen here
    {"sale_return", {"Sale Return", "বিক্রয় ফেরত"}},        // label chosen here
    {"sale", {"Sale", "বিক্রি"}},
    {"sales_return", {"Sales Return", "বিক্রয় ফেরত"}},  // label chosen here
    {"sales", {"Sales", "বিক্রয়"}},
    {"salesReturn", {"Sales Return", "বিক্রয় ফেরত"}},  // label chosen here
    {"settings", {"Settings", "সেটিংস"}},
    {"stock", {"Stock", "স্টক"}},  // label chosen here
    {"supplier_list", {"Supplier", "সাপ্লায়ার লিস্ট"}},
    {"update_app", {"Update App", "অ্যাপ আপডেট"}},  // label chosen here
    {"user_management", {"User Management", "ব্যবহারকারী ব্যবস্থাপনা"}},
    {"utilities", {"Utilities", "ইউটিলিটি"}},                 // label chosen here
    {"warranty_list", {"Warranty List", "ওয়ারেন্টি তালিকা"}},  // label chosen here
    {"general_settings", {"General Settings", "সাধারণ সেটিংস"}},
    {"invoice_settings", {"Invoice Settings", "চালান সেটিংস"}},
    {"party_settings", {"Party Settings", "পার্টি সেটিংস"}},
    {"product_settings", {"Product Settings", "পণ্য সেটিংস"}},
    {"transaction_settings", {"Transaction Settings", "লেনদেনের সেটিংস"}},
    {"bengali", {"Bengali", "বাংলা"}},
    {"english", {"English", "ইংরেজি"}},
    {"two", {"(2.22)", "(2.22)"}},
    {"three", {"(3.333)", "(3.333)"}},
    {"four", {"(4.4444)", "(4.4444)"}},
    {"five", {"(5.55555)", "(5.55555)"}},
    {"simpleDateTime", {"01/01/1999 12:00 AM", "০১/০১/১৯৯৯ ১২:০০"}},
    {"six", {"(6.666666)", "(6.666666)"}},
    {"fullDate", {"Thursday, January 1, 1999", "বৃহস্পতিবার, জানুয়ারি ১, ১৯৯৯"}},
    {"longDateFormat", {"January 1, 1999", "জানুয়ারি ১, ১৯৯৯"}},
    {"mediumDateFormat", {"Jan 1, 1999", "জানুয়ারি ১, ১৯৯৯"}},
    {"simpleDate", {"01/01/1999", "০১/০১/১৯৯৯"}},
    {"timeOfDayFormat", {"12:00 AM", "১২:০০ পূর্বাহ্ণ"}},
    {"allow_invoice_preview", {"Allow Invoice Preview", "ইনভয়েস প্রিভিউ দেখান"}},  // label chosen here
    {"app_language", {"App Language", "অ্যাপের ভাষা"}},
    {"decimal_point", {"Decimal Point", "দশমিক বিন্দু"}},  // label chosen here
    {"application_settings", {"Application Settings", "অ্যাপ্লিকেশন সেটিংস"}},
    {"batch_wise_stock", {"Batch Wise Stock", "ব্যাচভিত্তিক স্টক"}},  // label chosen here
    {"business_type", {"Business Type", "ব্যবসার ধরন"}},
    {"change_pin_code", {"Change Pin Code", "পিন কোড পরিবর্তন করুন"}},
    {"data_import_alert_msg",
     {"Are You Sure,You Want to Import Data ? It takes few times to complete.",
      "আপনি কি নিশ্চিত, আপনি ডেটা আমদানি করতে চান? এটি সম্পূর্ণ করতে কিছুক্ষন সময় লাগে।"}},
    {"data_import_msg", {"Click here to import Data", "তথ্য ইমপোর্ট করতে এখানে ক্লিক করুন"}},
    {"data_import", {"Data Import", "ডাটা_ইম্পোর্ট"}},
    {"date_format", {"Date Format", "তারিখ ফরম্যাট"}},
    {"credit_limit", {"Credit Limit", "ক্রেডিট লিমিট"}},  // label chosen here
    {"general_customer_by_default",
     {"General Customer by Default", "ডিফল্ট হিসেবে সাধারণ কাস্টমার"}},  // label chosen here
    {"import_successful", {"Import Successful!", "তথ্য সফলভাবে আনা হয়েছে!"}},
    {"keep_screen_light_on", {"Keep Screen Light On", "স্ক্রিনের আলো চালু রাখুন"}},  // label chosen here
    {"limitation_alert_msg",
     {"Unfortunately, we are unable to share your business-related data.",
      "দুঃখিত, আমরা আপনার ব্যবসা-সম্পর্কিত ডেটা শেয়ার করতে পারছি না।"}},
    {"limitation", {"Limitation", "নির্দেশিকা"}},
    {"manage_stock", {"Manage Stock", "স্টক ব্যবস্থাপনা"}},           // label chosen here
    {"note", {"Note", "নোট"}},                                     // label chosen here
    {"notification", {"Notification", "নোটিফিকেশন"}},              // label chosen here
    {"opening_balance", {"Opening Balance", "প্রারম্ভিক ব্যালেন্স"}},  // label chosen here
    {"product_category", {"Product Category", "পণ্যের ক্যাটাগরি"}},  // label chosen here
    {"product_image", {"Product Image", "পণ্যের ছবি"}},             // label chosen here
    {"product_info_settings", {"Product Info Settings", "পণ্যের তথ্যের সেটিংস"}},
    {"quick_open", {"Quick Open", "দ্রুত খুলুন"}},  // label chosen here
    {"ready_to_use_data", {"Your data is now available for use.", "আপনার তথ্য এখন ব্যবহারের জন্য উপলব্ধ।"}},
    {"sale_page_settings", {"Sale Page Settings", "বিক্রয় পাতা সেটিংস"}},
    {"security_settings", {"Security Settings", "নিরাপত্তা সেটিংস"}},
    {"send_sms", {"Send SMS", "এসএমএস পাঠান"}},                         // label chosen here
    {"shop_logo", {"Shop Logo", "দোকানের লোগো"}},                       // label chosen here
    {"shop_name", {"Shop Name", "দোকানের নাম"}},                        // label chosen here
    {"show_footer", {"Show Footer", "ফুটার দেখান"}},                     // label chosen here
    {"show_invoice_no", {"Show Invoice No", "ইনভয়েস নম্বর দেখান"}},      // label chosen here
    {"show_profit", {"Show Profit", "মুনাফা দেখান"}},                    // label chosen here
    {"show_purchase_price", {"Show Purchase Price", "ক্রয় মূল্য দেখান"}},  // label chosen here
    {"show_sale_price", {"Show Sale Price", "বিক্রয় মূল্য দেখান"}},        // label chosen here
    {"show_title", {"Show Title", "শিরোনাম দেখান"}},                    // label chosen here
    {"stock_settings", {"Stock Settings", "স্টক সেটিংস"}},
    {"use_pin_code", {"Use PIN Code", "পিন কোড ব্যবহার করুন"}},
    {"computer_shop", {"Computer Shop", "কম্পিউটার শপ"}},
    {"Customer", {"Customer", "কাস্টমার"}},
    {"invoice_auto_cut", {"Invoice Auto Cut", "অটোমেটিক কাট"}},
    {"management", {"Management", "ব্যবস্থাপনা"}},  // label chosen here
    {"messages", {"Messages", "মেসেজ"}},          // label chosen here
    {"over_invoice", {"Over Invoicing", "ওভার ইনভয়েস"}},
    // The switches of the business settings that the entry screens and invoices read.
    {"sale_show_item_wise_discount", {"Item Wise Discount", "পণ্যভিত্তিক ডিসকাউন্ট"}},           // label chosen here
    {"purchase_show_item_wise_discount", {"Purchase Item Wise Discount", "ক্রয়ে পণ্যভিত্তিক ডিসকাউন্ট"}},  // label chosen here
    {"item_wise_note", {"Item Wise Note", "পণ্যভিত্তিক নোট"}},                               // label chosen here
    {"show_item_wise_vat", {"Item Wise VAT", "পণ্যভিত্তিক ভ্যাট"}},                           // label chosen here
    {"show_sales_price", {"Show Sales Price", "বিক্রয় মূল্য দেখান"}},                          // label chosen here
    {"is_using_barcode_reader", {"Barcode Reader", "বারকোড রিডার"}},                         // label chosen here
    {"service_sales", {"Service Sales", "সার্ভিস বিক্রয়"}},                                    // label chosen here
    {"delivery_challan", {"Delivery Challan", "ডেলিভারি চালান"}},                             // label chosen here
    {"show_discount", {"Show Discount", "ডিসকাউন্ট দেখান"}},                                 // label chosen here
    {"show_item_alphabetical_order", {"Items In Alphabetical Order", "পণ্য বর্ণানুক্রমে"}},       // label chosen here
    {"show_sales_note_in_invoice", {"Show Sale Note", "বিক্রয়ের নোট দেখান"}},                 // label chosen here
    {"show_brand_in_sales", {"Show Brand", "ব্র্যান্ড দেখান"}},                                // label chosen here
    {"business_email", {"Show Business E-mail", "ব্যবসার ই-মেইল দেখান"}},                      // label chosen here
    {"logo_water_mark", {"Logo Watermark", "লোগো জলছাপ"}},                                  // label chosen here
    {"business_services", {"Show Business Services", "ব্যবসার সেবা দেখান"}},                  // label chosen here
    {"show_seal", {"Show Seal", "সিল দেখান"}},                                               // label chosen here
    {"purchase_page_settings", {"Purchase Page Settings", "ক্রয় পাতা সেটিংস"}},                // label chosen here
    {"party_list", {"Party", "পার্টি"}},
    {"printer_devices", {"Printer Devices", "প্রিন্টার ডিভাইস"}},
    {"purchase_sms", {"Purchase SMS", "ক্রয় এসএমএস"}},  // label chosen here
    {"regular_printer", {"Regular Printer", "রেগুলার প্রিন্টার"}},
    {"show_date", {"Show Date", "তারিখ দেখান"}},  // label chosen here
    {"show_payment_mode", {"Show Payment Mode", "পেমেন্ট মোড দেখান"}},
    {"show_QR_code", {"Show QR Code", "কিউ-আর কোড দেখান"}},
    {"show_shop_address", {"Show Shop Address", "দোকানের ঠিকানা দেখান"}},     // label chosen here
    {"show_signature", {"Show Signature", "স্বাক্ষর দেখান"}},                   // label chosen here
    {"show_terms_conditions", {"Show Terms & Conditions", "শর্তাবলী দেখান"}},  // label chosen here
    {"sms_histories", {"SMS Histories", "এসএমএস হিস্টোরি"}},                   // label chosen here
    {"reminder_list", {"Reminders", "রিমাইন্ডারস"}},
    {"sms_template", {"SMS Templates", "এসএমএস টেমপ্লেট সমূহ"}},
    {"Supplier", {"Supplier", "সাপ্লায়ার"}},
    {"thermal_paper_size", {"Thermal Paper Size", "থার্মাল কাগজের আকার"}},
    {"thermal_printer", {"Thermal Printer", "থার্মাল প্রিন্টার"}},
    {"barcode_label_print", {"Barcode Label Print", "বারকোড লেবেল প্রিন্ট"}},  // label chosen here
    {"video_tutorial", {"Video Tutorial", "ভিডিও টিউটোরিয়াল"}},              // label chosen here
    {"referral_info", {"Referrals", "রেফারেল"}},
    {"mobileBanking", {"Mobile Banking", "মোবাইল ব্যাংকিং"}},
    {"show_invoice_note", {"Show Business Note", "ব্যবসায়িক নোট দেখান"}},
    {"bank", {"Bank", "ব্যাংক"}},         // label chosen here
    {"cash", {"Cash", "ক্যাশ"}},          // label chosen here
    {"daily", {"Daily", "দৈনিক"}},       // label chosen here
    {"weekly", {"Weekly", "সাপ্তাহিক"}},  // label chosen here
    {"monthly", {"Monthly", "মাসিক"}},   // label chosen here
    {"a4", {"A4", "A4"}},
    {"a5", {"A5", "A5"}},
    {"mm58", {"58 mm", "58 mm"}},
    {"mm80", {"80 mm", "80 mm"}},
    {"escPos", {"ESC/POS", "ESC/POS"}},
    {"tspl", {"TSPL", "TSPL"}},
    {"printer_protocol", {"Printer Protocol", "প্রিন্টার প্রোটোকল"}},    // label chosen here
    {"auto_drawer_open", {"Auto Drawer Open", "ক্যাশ ড্রয়ার খুলুন"}},  // label chosen here
    {"multi_tab", {"Multi Tab Sale", "একাধিক ট্যাবে বিক্রয়"}},          // label chosen here
    {"name", {"Name", "নাম"}},                   // label chosen here
    {"quantity", {"Quantity", "পরিমাণ"}},        // label chosen here
    {"unitPrice", {"Unit Price", "একক মূল্য"}},    // label chosen here
    {"totalPrice", {"Total Price", "মোট মূল্য"}},  // label chosen here
    {"date", {"Date", "তারিখ"}},                 // label chosen here
    {"update", {"Update", "আপডেট"}},             // label chosen here
    {"action", {"Action", "অ্যাকশন"}},            // label chosen here
    {"category", {"Category", "ক্যাটাগরি"}},      // label chosen here
    {"mrp", {"MRP", "এমআরপি"}},
    {"profit", {"Profit", "মুনাফা"}},                               // label chosen here
    {"openingQuantity", {"Opening Quantity", "প্রারম্ভিক পরিমাণ"}},  // label chosen here
    {"currentQuantity", {"Current Quantity", "বর্তমান পরিমাণ"}},    // label chosen here
    {"netWeight", {"Net Weight", "নেট ওজন"}},
    {"unit", {"Unit", "ইউনিট"}},                           // label chosen here
    {"shortName", {"Short Name", "সংক্ষিপ্ত নাম"}},          // label chosen here
    {"address", {"Address", "ঠিকানা"}},                    // label chosen here
    {"customerName", {"Customer Name", "কাস্টমারের নাম"}},  // label chosen here
    {"mobileNo", {"Mobile No", "মোবাইল নম্বর"}},            // label chosen here
    {"advance", {"Advance", "অগ্রিম"}},                     // label chosen here
    {"due", {"Due", "বাকি"}},                              // label chosen here
    {"vat", {"VAT", "ভ্যাট"}},
    {"batchNumberAbbr", {"Batch No.", "ব্যাচ নং"}},
    {"serialNumberAbbr", {"Serial No", "সিরিয়াল নং"}},
    {"strength", {"Strength", "শক্তি"}},
    {"warrantyDays", {"Warranty Days", "ওয়ারেন্টি সময়"}},
    {"unitName", {"Unit Name", "ইউনিটের নাম"}},
    {"categoryName", {"Category Name", "ক্যাটাগরির নাম"}},
    {"expDate", {"Exp. Date", "মেয়াদোত্তীর্ণ তাং"}},
    {"mfgDate", {"Mfg. Date", "উৎপাদন তাং"}},
    {"businessName", {"Business Name", "ব্যবসার নাম"}},
    {"productName", {"Product Name", "পণ্যের নাম"}},
};

// Index from key to label, so that a lookup does not walk the whole table. Every caller gets the
// same hash by const reference, and nothing changes it once it is built, so an iterator into it
// stays valid.
const QHash<QString, Tx>& contentKeyIndex() {
    // The lambda runs once, on the first call. C++ makes other threads that arrive meanwhile wait
    // until the hash is complete, so no lock is needed here.
    static const QHash<QString, Tx> index = [] {
        QHash<QString, Tx> built;
        // insert() overwrites, so if a key were listed twice, the later row would win. Copying the
        // label copies two pointers to string literals, which live as long as the process; no text
        // is duplicated.
        for (const ContentKeyRow& row : kContentKeyRows) built.insert(QString::fromUtf8(row.key), row.label);
        return built;
    }();
    return index;
}

}  // namespace

// at() checks the range: a key cast from a number outside the table throws std::out_of_range
// instead of reading past the array.
QString optionKeyName(OptionKey key) { return QString::fromLatin1(kOptionKeyNames.at(size_t(key))); }
// The name behind a fixed prefix, for example "AppMenu.all" for K::all. optionKeyFromName()
// compares with bare names, so this form has to lose its prefix before it can be turned back into
// a key.
QString optionKeyText(OptionKey key) { return QStringLiteral("AppMenu.") + optionKeyName(key); }

// The inverse of optionKeyName(): the position of the matching name is the key, so "today" gives
// the key with value 32. The match is exact, and the English label "Today", the prefixed
// "AppMenu.today" and an empty string all give std::nullopt. Callers must handle that case, as no
// default key is chosen for them.
std::optional<OptionKey> optionKeyFromName(const QString& name) {
    // The position becomes a key by a plain cast, which holds only while the enumerators are
    // numbered from 0 without gaps.
    for (int i = 0; i < kOptionKeyCount; ++i)
        if (name == QLatin1String(kOptionKeyNames[size_t(i)])) return OptionKey(i);
    return std::nullopt;
}

// Returns the pair rather than a text, so the caller can pick the form later, for example with
// tr2() each time the language changes. Like optionKeyName() it throws for a value outside the
// table.
Tx optionKeyLabel(OptionKey key) { return kOptionKeyLabels.at(size_t(key)); }
// Uses the localisation passed in, not the current language, so a text can also be made in a fixed
// language. Inside this function the parameter hides the function l10n().
QString enumLabel(const AppLocalizations& l10n, OptionKey key) { return l10n.text(optionKeyLabel(key)); }

namespace option_lists {
using K = OptionKey;
// The lists hold only keys; the texts come from optionKeyLabel() or enumLabel(). Being vectors,
// they are filled during static initialisation, so code that runs in another file's static
// initialisation may still find them empty. The label arrays above are constant data and do not
// have this limit. K::custom names no span of its own, so code that turns these keys into dates
// has to treat it apart.
const std::vector<OptionKey> pastDateRanges{K::today, K::last7Days, K::last15Days, K::thisMonth, K::custom};
// The 15-day key stands before the 7-day key here, while pastDateRanges and expiryWindows have the
// shorter span first. A position in one list therefore means something else in another: keep the
// chosen key, not its index.
const std::vector<OptionKey> futureDateRanges{K::today, K::next15Days, K::next7Days, K::thisMonth, K::custom};
// Each key here names a plain number of days ahead (3, 7, 15 and 30). Today, this month and custom
// are left out, so code for this list needs no special case for them.
const std::vector<OptionKey> expiryWindows{K::next3Days, K::next7Days, K::next15Days, K::next30Days};
// From here to cashRegisters each list starts with K::all, followed by the single values to choose
// between; transactionKinds does the same. The lists from payModes to dueListColumns have no such
// entry, so a key taken from them is a definite value.
const std::vector<OptionKey> partyBalanceAdvance{K::all, K::due, K::advance};
// Apart from K::all this list shares no key with partyBalanceAdvance. Code that tests for K::due
// or K::advance never matches a choice made here, so a screen that changes from one list to the
// other must change its comparisons too.
const std::vector<OptionKey> partyBalanceReceivable{K::all, K::receivable, K::payable};
// K::due is also in partyBalanceAdvance and carries the same label in both places, so the key
// alone does not tell which list it was chosen from.
const std::vector<OptionKey> paymentStates{K::all, K::paid, K::due};
const std::vector<OptionKey> stockStates{K::all, K::inStock, K::outOfStock};
const std::vector<OptionKey> roles{K::all, K::owner, K::admin, K::staff, K::viewer};
const std::vector<OptionKey> results{K::all, K::profit, K::loss};
// The keys of this list and of saleKinds appear again in transactionKinds. They share one label
// each, so rewording "Purchase Return" in kOptionKeyLabels changes it for both lists that offer
// it.
const std::vector<OptionKey> purchaseKinds{K::all, K::purchase, K::purchaseReturn};
const std::vector<OptionKey> saleKinds{K::all, K::sales, K::salesReturn};
// The Bangla labels of claimed, received and delivered are verbs in the first person, as in "we
// have received". They suit the side that handles the claim and would read oddly if the keys were
// reused for a neutral state.
const std::vector<OptionKey> warrantyClaims{K::all, K::requested, K::claimed, K::received, K::delivered};
const std::vector<OptionKey> reminders{K::all, K::upcoming, K::completed, K::expired};
const std::vector<OptionKey> cashRegisters{K::all, K::open, K::closed};
// The names of these keys and of those in periods are content keys as well, with the same texts,
// so they can be labelled through enumLabel() or, by name, through contentKeyLabel(). A change of
// wording has to be made in both tables to keep the two ways in step.
const std::vector<OptionKey> payModes{K::cash, K::bank, K::mobileBanking};
const std::vector<OptionKey> periods{K::daily, K::weekly, K::monthly};
// K::delete_ carries an underscore because `delete` is a C++ keyword; its name in kOptionKeyNames
// is "delete", without it.
const std::vector<OptionKey> categoryRowActions{K::addChild, K::edit, K::delete_};
const std::vector<OptionKey> dueListColumns{K::customer, K::totalCashReceived, K::sendDueSms};
// The names of these keys are not all content keys: the content table has party_payment and
// other_income, not partyPayment and otherIncome. Label them with enumLabel(); contentKeyLabel()
// with such a name would log a warning and show the bare name.
const std::vector<OptionKey> transactionKinds{
    K::all,     K::sales,   K::purchase,    K::salesReturn,  K::purchaseReturn, K::cashIn,
    K::cashOut, K::expense, K::otherIncome, K::partyPayment, K::paymentReceived};
}  // namespace option_lists

// The quiet lookup: an unknown key gives std::nullopt and no log record, so it also serves to test
// whether a key has a row. The match is exact, so "sale" is found while "Sale" and " sale" are
// not. The result holds both languages and stays usable after a switch.
std::optional<Tx> contentKeyTx(const QString& key) {
    const auto& index = contentKeyIndex();
    const auto it = index.constFind(key);
    if (it == index.constEnd()) return std::nullopt;
    return *it;
}

// Tries the row's text in the given localisation, then the fallback, then the key itself. In
// Bangla "vat" gives "ভ্যাট"; an unknown "tax_code" gives the fallback if there is one and
// "tax_code" if not. The warning is logged on each call that finds no text, even when a fallback
// is supplied, so a caller that expects unknown keys should ask contentKeyTx() first.
QString contentKeyLabel(const AppLocalizations& l10n, const QString& key, const std::optional<QString>& fallback) {
    if (const std::optional<Tx> label = contentKeyTx(key)) {
        const QString text = l10n.text(*label);
        // An empty form does not count as a label: going on from here gives the user the fallback
        // or the key instead of a blank, and leaves a record in the log.
        if (!text.isEmpty()) return text;
    }
    // The record goes through kitLog(), so it reaches the application's sink if one is set. It
    // names the key and not the language, so a row with one empty form gives the same message as a
    // key with no row.
    kitLog(KitLogLevel::warning, QStringLiteral("AppLocalizations"),
           QStringLiteral("Missing translation of key: ") + key);
    // Only std::nullopt lets the key through. A fallback that holds an empty string is still a
    // fallback and is returned as it is, which lets a caller ask for a blank.
    return fallback ? *fallback : key;
}

// Translates a name that arrives as English text rather than as a key. It is compared with the
// English form of the rows, and the matching row's text in the current language is returned:
// "Grocery Shop" gives "মুদির দোকান" in Bangla and itself in English. A name without a row, such
// as "Corner Shop", comes back unchanged and, unlike in contentKeyLabel(), nothing is logged.
QString labelOfServerName(const QString& name) {
    if (name.isEmpty()) return name;
    // A second index, from English text to the pair, built once on the first call with a name that
    // is not empty. It stores both forms whatever the language is at that moment, so a later
    // switch needs no rebuild.
    static const QHash<QString, Tx> byEnglish = [] {
        QHash<QString, Tx> index;
        // The first row wins here, the opposite of contentKeyIndex(). "Customer" is the English
        // text of both customer_list and Customer; customer_list stands first, so in Bangla this
        // name gives "কাস্টমার লিস্ট". Moving a row can therefore change how a name is shown.
        for (const ContentKeyRow& row : kContentKeyRows)
            if (!index.contains(QString::fromUtf8(row.label.en))) index.insert(QString::fromUtf8(row.label.en), row.label);
        return index;
    }();
    // The English label doubles as the search key, and the match is exact. If the row for
    // "Pharmacy" were reworded, the incoming name "Pharmacy" would no longer be found and would
    // stay in English.
    const auto it = byEnglish.constFind(name);
    if (it == byEnglish.constEnd()) return name;
    // The language is read at the time of the call, so a view that keeps the result has to ask
    // again after languageChanged.
    const QString text = l10n().text(*it);
    // An empty form falls back to the incoming name, so a name that is not empty never turns into
    // a blank.
    return text.isEmpty() ? name : text;
}

// Walks the table and not contentKeyIndex(), because a QHash has no defined order while the
// table's order is fixed. Each call builds a new list, which the caller may change freely; each
// string in it is a key that contentKeyTx() finds.
QStringList contentKeys() {
    QStringList keys;
    for (const ContentKeyRow& row : kContentKeyRows) keys.append(QString::fromUtf8(row.key));
    return keys;
}

}  // namespace uikit
