/*
 * Fills the store with the rows the server needs before it can serve a business: types, roles,
 * units, menus, settings and a small product catalogue. The constant tables hold the content, and
 * the functions turn it into rows, mostly recognising an existing row by its content key so that a
 * later run adds just what is missing. seedMasterData runs the steps in a needed order: the fixed
 * rows once, then missing master rows, then menus and settings groups, and last the setting rows
 * of each business, which refer to those groups. seedBusinessDefaults gives a single business its
 * general parties and settings. The accessors near the end hand the menu, report and setting
 * tables to other code.
 */
#include "seed.h"

#include "crypto.h"
#include "store.h"

#include <algorithm>
#include <string_view>

namespace standin {

namespace {
// Pairs of content key and name. They are written only by seedFixedMasterRows, which is skipped
// once a data file is seeded, so an entry added here reaches new data files alone. A type that
// existing files need too has to go into seedMissingMasterRows, as the reuse product shop does.
const std::pair<const char*, const char*> kBusinessTypes[] = {
    {"book_shop", "Book Shop"},
    {"clothing_shop", "Clothing Shop"},
    {"crockeries_shop", "Crockeries Shop"},
    {"furniture_shop", "Furniture Shop"},
    {"grocery_shop", "Grocery Shop"},
    {"hardware_shop", "Hardware Shop"},
    {"mobile_shop", "Mobile Shop"},
    {"others_shop", "Others Shop"},
    {"pharmacy_shop", "Pharmacy"},
    {"restaurant_shop", "Restaurant"},
    {"stationery_shop", "Stationery Shop"},
    {"toy_shop", "Toy Shop"},
    {"computer_shop", "Computer Shop"},
    {"cosmetic_shop", "Cosmetic Shop"},
    {"jewelry_shop", "Jewelry Shop"},
    {"sports_shop", "Sports Shop"},
    {"pet_shop", "Pet Shop"},
    {"home_decor", "Home Decor"},
    {"sanitary_tiles", "Sanitary Tiles"},
    {"Shoe_shop", "Shoe Shop"},
    {"super_shop", "Super Shop"},
    {"optical_shop", "Optical Shop"},
    {"gift_shop", "Gift Shop"},
    {"vehicle_accessories", "Vehicle Accessories"},
    {"electrical_lighting", "Electrical Lighting"},
    {"food_confectionery", "Food Confectionery"},
    {"electronic_shop", "Electronic Shop"},
};

// A role and the rights it gets on each menu. There is no read flag, because reading is worked out
// per menu from the level.
struct RoleSeed {
    const char* name;
    // Compared with a menu's readLevel, and also the link from a stored role back to its entry
    // here. The levels have to differ: two entries with the same level would make putMenu write
    // two permission rows for one role and menu.
    int authLevel;
    bool isDefault;
    // The same three rights are copied to each menu the role gets a permission row for; they do
    // not vary by menu.
    bool write, remove, print;
};
// For example, staff_role gives each new menu the rights write 1, delete 0 and print 1. Changing a
// flag here affects permission rows written later, not those already stored.
const RoleSeed kRoles[] = {
    {"owner_role", 4, false, true, true, true},
    {"admin_role", 3, false, true, true, true},
    {"staff_role", 2, true, true, false, true},
    {"viewer_role", 1, false, false, false, false},
};

// Pairs of content key and name, numbered from 1 by their position. The first field of a kMenus
// entry has to be one of these keys, since the menu's group id is looked up by it.
const std::pair<const char*, const char*> kMenuGroups[] = {
    {"sales", "Sales"},       {"purchase", "Purchase"}, {"stock", "Stock"},       {"party", "Party"},
    {"cash_box", "Cash Box"}, {"reports", "Reports"},   {"settings", "Settings"}, {"others", "Others"},
};
// Every menu carries the route the application opens for it; the application shows its
// "not built yet" page for the areas it has not built. The panel puts the dashboard first by
// itself, so no menu repeats it.
const SeededMenu kMenus[] = {
    {"sales", "sales", "Sales", "sale_list"},
    {"sales", "sales_return", "Sales Return", "sale_return_list"},
    {"sales", "installment", "Installment", "installment"},
    {"purchase", "purchase", "Purchase", "purchase_list"},
    {"purchase", "purchase_return", "Purchase Return", "purchase_return_list"},
    {"purchase", "purchase_order", "Purchase Order", "total_purchase_order_list"},
    {"purchase", "invoice_scan", "Invoice Scan", "invoice_scan"},
    {"stock", "product_name", "Products", "product_list"},
    {"stock", "product_brand", "Product Brand", "product_brand_list"},
    {"stock", "product_category", "Product Category", "product_category_list"},
    {"stock", "stock", "Stock", "stock_list"},
    {"stock", "low_stock_list", "Low Stock List", "stock_list"},
    {"stock", "expiring_items", "Expiring Items", "expiring_product_list"},
    {"stock", "expired_items", "Expired Items", "expiring_product_list"},
    {"stock", "damaged_product", "Damaged Products", "damaged_product_list"},
    {"stock", "import_product", "Import Product", "import_product"},
    {"stock", "reuse_product_history", "Reuse Product History", "reuse_product_history"},
    {"stock", "warranty_list", "Warranty", "warranty_list"},
    {"stock", "serial_number", "Serial Number", "serial_number"},
    {"stock", "barcode_label_print", "Barcode Label Print", "barcode_label_print"},
    {"stock", "unit", "Unit", "units"},
    {"stock", "service", "Service", "services"},
    {"party", "party_list", "Party List", "party_list"},
    {"party", "payment_receive", "Payment Receive", "party_payment"},
    {"party", "party_payment", "Party Payment", "party_payment"},
    {"cash_box", "owner_cash_in", "Owner Cash In", "owner_cash_in_out_list"},
    {"cash_box", "owner_cash_out", "Owner Cash Out", "owner_cash_in_out_list"},
    {"cash_box", "other_expense", "Other Expense", "expense"},
    {"cash_box", "other_income", "Other Income", "other_income"},
    {"cash_box", "fund_transfer", "Fund Transfer", "fund_transfer"},
    {"cash_box", "cash_flow", "Cash Flow", "cash_flow"},
    {"cash_box", "cash_counter", "Cash Counter", "cash_counter_list"},
    {"reports", "reports", "Reports", "reports"},
    {"settings", "settings", "Settings", "settings"},
    {"settings", "pay_mode", "Pay Mode", "pay_mode_list"},
    {"settings", "additional_charges", "Additional Charges", "additional_charge_list"},
    {"settings", "user_management", "User Management", "user_management", 3},
    {"settings", "business_management", "Business Management", "business_management", 3},
    {"settings", "close_financial_year", "Close Financial Year", "close_financial_year", 4},
    {"others", "note", "Note", "note_entry"},
    {"others", "reminder_list", "Reminders", "reminder_list"},
    {"others", "sms_template", "SMS Templates", "sms_template"},
    {"others", "purchase_sms", "Purchase SMS", "purchase_sms"},
    {"others", "sms_histories", "SMS Histories", "sms_histories"},
    {"others", "referral_info", "Referrals", "referral_info"},
    {"others", "video_tutorial", "Video Tutorial", "video_tutorial"},
    {"others", "help_and_support", "Help And Support", "help_and_support"},
    {"others", "data_backup", "Data Backup", "data_backup"},
    {"others", "logout", "Logout", nullptr},
};

// The report groups and the reports under the "reports" menu, which the reports list shows (the
// navigation panel leaves these groups out).
const std::pair<const char*, const char*> kReportGroups[] = {
    {"transaction_reports", "Transaction Reports"},
    {"item_stock_reports", "Item & Stock Reports"},
    {"party_reports", "Party Reports"},
    {"expense_reports", "Cash & Expense Reports"},
};
// The first field is a key of kReportGroups. Reports are stored in the same table as the menus
// above, so a content key must not occur in both: the second one would be taken as present and
// skipped. Routes may repeat, as they do for the sales and purchase transaction reports.
const SeededMenu kReportMenus[] = {
    {"transaction_reports", "sales_report", "Sales Transaction Report", "sale_and_purchase_report"},
    {"transaction_reports", "purchase_report", "Purchase Transaction Report", "sale_and_purchase_report"},
    {"transaction_reports", "sale_details_report", "Sale Details Report", "sale_details_report"},
    {"transaction_reports", "total_discount_report", "Discount Report", "total_discount_report"},
    {"transaction_reports", "profit_loss", "Profit and Loss report", "profit_loss"},
    {"transaction_reports", "invoice_wise_profit_loss", "Invoice-wise Profit and Loss Report", "invoice_wise_profit_loss"},
    {"transaction_reports", "item_wise_profit_loss_report", "Item-wise Profit and Loss Report",
     "item_wise_profit_loss_report"},
    {"transaction_reports", "daily_transaction_report", "Daily Transaction Report", "daily_transaction_report"},
    {"transaction_reports", "user_wise_transaction_report", "User Wise Transaction Report",
     "user_wise_transaction_report"},
    {"item_stock_reports", "stock_summary", "Stock Summary Report", "stock_summary"},
    {"item_stock_reports", "item_details", "Item Detail Report", "item_details"},
    {"item_stock_reports", "item_wise_sales_report", "Item Wise Sales Report", "item_wise_sales_purchase_report"},
    {"item_stock_reports", "item_wise_purchase_report", "Item Wise Purchase Report", "item_wise_sales_purchase_report"},
    {"item_stock_reports", "brand_wise_sales_report", "Brand Wise Sales Report", "brand_wise_sales_report"},
    {"item_stock_reports", "brand_wise_purchase_report", "Brand Wise Purchase Report", "brand_wise_purchase_report"},
    {"item_stock_reports", "brand_wise_stock_report", "Brand Wise Stock Report", "brand_wise_stock_report"},
    {"item_stock_reports", "brand_wise_low_stock_report", "Brand-wise Low Stock Report", "brand_wise_low_stock_report"},
    {"party_reports", "all_parties_report", "All Party Report", "all_parties_report"},
    {"party_reports", "party_statement", "Party Statement Report", "party_statement"},
    {"party_reports", "party_statement_details", "Party Statement details Report", "party_statement_details"},
    {"party_reports", "party_by_item_report", "Party By Item Reports", "party_by_item_report"},
    {"party_reports", "item_by_party_report", "Items Wise Party Report", "item_by_party_report"},
    {"party_reports", "sale_purchase_by_party", "Sale Purchase By Party", "sale_purchase_by_party"},
    {"expense_reports", "cash_flow_report", "Cash Book Report", "book_report"},
    {"expense_reports", "day_book_report", "Day Book Report", "book_report"},
    {"expense_reports", "cash_bank_accounts", "Cash And Bank Accounts Report", "cash_bank_accounts"},
    {"expense_reports", "cash_bank_ledger", "Cash & Banks Ledger", "cash_bank_ledger"},
    {"expense_reports", "mobile_banking", "Mobile Banking Report", "mobile_banking"},
    {"expense_reports", "cash_register_report", "Cash Register Report", "cash_register_report"},
    {"expense_reports", "expense_report", "Expense Reports", "expense_report"},
    {"expense_reports", "expense_category_report", "Expense Category Report", "expense_category_report"},
};

// Pairs of content key and name. The first field of a kSettingDetails entry has to be one of these
// keys, or the setting is left out when the rows are written.
const std::pair<const char*, const char*> kSettingsGroups[] = {
    {"general_settings", "General Settings"},         {"application_settings", "Application Settings"},
    {"invoice_settings", "Invoice Settings"},         {"party_settings", "Party Settings"},
    {"product_settings", "Product Settings"},         {"stock_settings", "Stock Settings"},
    {"transaction_settings", "Transaction Settings"}, {"security_settings", "Security Settings"},
    {"sale_page_settings", "Sale Page Settings"},     {"purchase_page_settings", "Purchase Page Settings"},
};
// Values are the defaults a new business starts with: a business switch is on where the
// application's own default is on; a device setting's value is never read (the device keeps its
// own), so it carries the device default's index for a reader of the server's rows.
const SeededSetting kSettingDetails[] = {
    {"general_settings", "send_sms", "Send SMS", 0},
    {"general_settings", "note", "Note", 0},
    {"application_settings", "app_language", "App Language", 1, true},
    {"application_settings", "date_format", "Date Format", 0, true},
    {"application_settings", "decimal_point", "Decimal Point", 0, true},
    {"application_settings", "multi_tab", "Multi Tab Sale", 1, true},
    {"application_settings", "keep_screen_light_on", "Keep Screen Light On", 0, true},
    {"invoice_settings", "invoice_template", "Invoice Template", 0, false, true},
    {"invoice_settings", "regular_printer", "Regular Printer", 0, true},
    {"invoice_settings", "thermal_printer", "Thermal Printer", 1, true},
    {"invoice_settings", "printer_devices", "Printer Devices", 0, true, true},
    {"invoice_settings", "invoice_paper_size", "Invoice Paper Size", 1, true},
    {"invoice_settings", "thermal_paper_size", "Thermal Paper Size", 1, true},
    {"invoice_settings", "printer_protocol", "Printer Protocol", 0, true},
    {"invoice_settings", "invoice_auto_cut", "Invoice Auto Cut", 1, true},
    {"invoice_settings", "auto_drawer_open", "Auto Drawer Open", 1, true},
    // The server's choice for a new shop: previews on, though a business without the row has them off.
    {"invoice_settings", "allow_invoice_preview", "Allow Invoice Preview", 1},
    {"invoice_settings", "show_footer", "Show Footer", 1},
    {"invoice_settings", "shop_name", "Shop Name", 1},
    {"invoice_settings", "shop_logo", "Shop Logo", 1},
    {"invoice_settings", "show_title", "Show Title", 1},
    {"invoice_settings", "show_QR_code", "Show QR Code", 1},
    {"invoice_settings", "show_payment_mode", "Show Payment Mode", 1},
    {"invoice_settings", "show_discount", "Show Discount", 1},
    {"invoice_settings", "show_item_alphabetical_order", "Items In Alphabetical Order", 1},
    {"invoice_settings", "show_sales_note_in_invoice", "Show Sale Note", 0},
    {"invoice_settings", "show_signature", "Show Signature", 1},
    {"invoice_settings", "show_seal", "Show Seal", 0},
    {"invoice_settings", "show_brand_in_sales", "Show Brand", 1},
    {"invoice_settings", "show_date", "Show Date", 1},
    {"invoice_settings", "show_shop_address", "Show Shop Address", 1},
    {"invoice_settings", "show_terms_conditions", "Show Terms & Conditions", 1},
    {"invoice_settings", "business_email", "Show Business E-mail", 1},
    {"invoice_settings", "logo_water_mark", "Logo Watermark", 1},
    {"invoice_settings", "business_services", "Show Business Services", 1},
    {"invoice_settings", "show_invoice_note", "Show Business Note", 1},
    {"party_settings", "credit_limit", "Credit Limit", 0},
    {"party_settings", "general_customer_by_default", "General Customer By Default", 1},
    // The server's choices for a new shop: product pictures, stock and opening balances offered.
    {"product_settings", "product_image", "Product Image", 1},
    {"stock_settings", "manage_stock", "Manage Stock", 1},
    {"stock_settings", "batch_wise_stock", "Batch Wise Stock", 0},
    {"transaction_settings", "show_profit", "Show Profit", 0},
    {"transaction_settings", "opening_balance", "Opening Balance", 1},
    // Offers the installment plan of a sale that leaves a due.
    {"transaction_settings", "installment", "Installment", 0},
    {"sale_page_settings", "sale_show_item_wise_discount", "Item Wise Discount", 0},
    {"sale_page_settings", "show_item_wise_vat", "Item Wise VAT", 0},
    {"sale_page_settings", "item_wise_note", "Item Wise Note", 0},
    {"sale_page_settings", "over_invoice", "Over Invoice", 0},
    {"sale_page_settings", "service_sales", "Service Sales", 1},
    {"sale_page_settings", "is_using_barcode_reader", "Barcode Reader", 0},
    {"sale_page_settings", "show_sales_price", "Show Sales Price", 1},
    {"sale_page_settings", "delivery_challan", "Delivery Challan", 1},
    {"purchase_page_settings", "purchase_show_item_wise_discount", "Purchase Item Wise Discount", 0},
    {"security_settings", "use_pin_code", "Use PIN Code", 1, true},
    {"security_settings", "change_pin_code", "Change PIN Code", 0, false, true},
};

// The table has to be one the store knows, because the result of the lookup is dereferenced
// without a test.
void put(Store& store, const char* table, const std::string& id, const json& data) {
    store.putRow(*store.table(table), id, data);
}
}  // namespace

// Returns an empty string when no role has this name, so a caller has to test the result before
// using it as an id.
std::string roleIdByName(Store& store, const std::string& name) {
    auto rows = store.query("SELECT id FROM roles WHERE name = ?", {name});
    return rows.empty() ? std::string() : rows.front()["id"].get<std::string>();
}

// Declared here because seedMasterData calls both before their definitions. They stay outside the
// unnamed namespace, since a declaration inside it would name a different function from the one
// defined below.
void seedFixedMasterRows(Store& store, std::int64_t nowMs);
void seedMenusAndSettings(Store& store);

namespace {
// The catalogue of the source business: a few categories (one a sub-category), brands, one unit
// of its own beside the global ones, and products without stock.
void seedImportCatalogue(Store& store) {
    // The catalogue belongs to one business type, found by its content key. Without that type
    // there is nothing to attach it to, and the function returns.
    const auto type = store.query("SELECT id, source_business_id FROM business_types WHERE content_key = ?",
                                  {kCatalogueBusinessTypeKey});
    // The catalogue's business row also serves as the mark that this has run. The other rows get
    // new ids each time, so without this test a second start would add the whole catalogue again.
    if (type.empty() || store.row(*store.table("businesses"), kCatalogueBusinessId)) return;
    const std::string typeId = type.front()["id"].get<std::string>();
    const std::string b = kCatalogueBusinessId;
    // Columns shared by the catalogue's categories, brands, unit and products. They belong to the
    // catalogue business and are not global.
    const json stamp = {{"business_id", b}, {"is_global", 0}, {"created_by", "system"}, {"created_at", 0}};
    // Takes the row by value and returns it with the shared columns added. Where both have a key,
    // the shared value wins.
    auto with = [&stamp](json row) {
        for (auto& [k, v] : stamp.items()) row[k] = v;
        return row;
    };
    // This row is put without the shared columns, because it is the business that the others point
    // to.
    put(store, "businesses", b,
        {{"business_name", "Grocery Catalogue"},
         {"business_phone", "N/A"},
         {"business_address", ""},
         {"business_type_id", typeId},
         {"created_by", "system"},
         {"created_at", 0}});
    // The ids are made up front because later rows refer to them: the sub-category to its parent,
    // and the products to their categories.
    const std::string rice = newUuid(), aromatic = newUuid(), oil = newUuid(), spices = newUuid();
    put(store, "product_categories", rice, with({{"name", "Rice"}, {"is_parent", 1}}));
    // With only one level of nesting, the parent and the root parent are the same category.
    put(store, "product_categories", aromatic,
        with({{"name", "Aromatic Rice"}, {"is_parent", 0}, {"parent_id", rice}, {"root_parent_id", rice}}));
    put(store, "product_categories", oil, with({{"name", "Cooking Oil"}, {"is_parent", 1}}));
    put(store, "product_categories", spices, with({{"name", "Spices"}, {"is_parent", 1}}));
    const std::string pran = newUuid(), teer = newUuid(), radhuni = newUuid();
    put(store, "product_brands", pran, with({{"name", "Pran"}}));
    put(store, "product_brands", teer, with({{"name", "Teer"}}));
    put(store, "product_brands", radhuni, with({{"name", "Radhuni"}}));
    // A unit of the catalogue's own. Its is_global of 0 keeps it apart from the global units, so
    // neither globalUnit nor the check in seedMissingMasterRows would take it for one.
    const std::string sack = newUuid();
    put(store, "mst_tbl_units", sack, with({{"name", "Sack"}, {"short_name", "sack"}}));
    // Takes the first row without a test, so the unit has to exist already; seedMissingMasterRows
    // puts the global units before it calls this function. The is_global condition keeps a
    // business's own unit of the same name from being picked.
    auto globalUnit = [&store](const char* name) {
        return store.query("SELECT id FROM mst_tbl_units WHERE name = ? AND is_global = 1", {name})
            .front()["id"]
            .get<std::string>();
    };
    // These names have to match the spelling in globalUnits, which is what the rows are found by.
    const std::string kg = globalUnit("Kilogram"), litre = globalUnit("Litre"), piece = globalUnit("Piece");
    // Category, brand and unit hold row ids, not names. An empty brand means that the product has
    // none.
    struct Item {
        const char *name, *barcode;
        std::string category, brand, unit;
        double purchase, mrp, sale;
    };
    // The three numbers are purchase, mrp and sale price in that order. For the first product that
    // is bought at 120, marked 140 and sold at 135.
    const Item items[] = {{"Chinigura Rice", "GROC-0001", aromatic, pran, kg, 120, 140, 135},
                          {"Miniket Rice 25kg", "GROC-0002", rice, "", sack, 1750, 1900, 1850},
                          {"Soybean Oil 1L", "GROC-0003", oil, teer, litre, 165, 190, 185},
                          {"Turmeric Powder 200g", "GROC-0004", spices, radhuni, piece, 70, 90, 85}};
    // An empty brand becomes null, so the second product refers to no brand instead of to an empty
    // id. Stock is managed for each product but opens at 0.
    for (const Item& i : items)
        put(store, "products", newUuid(),
            with({{"name", i.name},
                  {"barcode", i.barcode},
                  {"category_id", i.category},
                  {"brand_id", i.brand.empty() ? json(nullptr) : json(i.brand)},
                  {"unit_id", i.unit},
                  {"purchase_price", i.purchase},
                  {"mrp_price", i.mrp},
                  {"sale_price", i.sale},
                  {"opening_stock", 0.0},
                  {"is_manage_stock", 1},
                  {"is_batch_wise", 0},
                  {"is_serialized", 0}}));
    // Done last, so the type points to the catalogue business only after its rows have been put.
    store.patchRow(*store.table("business_types"), typeId, {{"source_business_id", b}});
}
}  // namespace

// Master rows added after a data file was first seeded: each is put when its key is missing.
void seedMissingMasterRows(Store& store) {
    // Only absence is tested. A row whose key exists is left alone, so a name or flag changed in
    // kTransactionTypes does not reach a data file that already has the row. A type without a
    // fixed id gets a new one.
    for (const auto& t : kTransactionTypes)
        if (store.query("SELECT id FROM transaction_type WHERE content_key = ?", {t.key}).empty())
            put(store, "transaction_type", t.fixedId ? t.fixedId : newUuid(),
                {{"name", t.name},
                 {"content_key", t.key},
                 {"is_credit", t.credit ? 1 : 0},
                 {"is_stock_change", t.stockChange ? 1 : 0}});
    // Global units serve every business: no business id, the global flag set.
    const std::pair<const char*, const char*> globalUnits[] = {
        {"Piece", "pcs"}, {"Kilogram", "kg"}, {"Litre", "ltr"}, {"Dozen", "dz"}};
    // These units are recognised by name, as they have no content key. Renaming one here would add
    // a second unit beside the old one on the next start.
    for (const auto& [name, shortName] : globalUnits)
        if (store.query("SELECT id FROM mst_tbl_units WHERE name = ? AND is_global = 1", {name}).empty())
            put(store, "mst_tbl_units", newUuid(),
                {{"name", name},
                 {"short_name", shortName},
                 {"is_global", 1},
                 {"business_id", nullptr},
                 {"created_by", "system"},
                 {"created_at", 0}});
    // This type is recognised by its fixed id and not by its key. Being outside the seed_version
    // test, it also reaches data files that were seeded before it was added.
    if (!store.row(*store.table("business_types"), kReuseProductShopTypeId))
        put(store, "business_types", kReuseProductShopTypeId,
            {{"name", "Reuse Product Shop"}, {"content_key", "reuse_product_shop"}, {"source_business_id", nullptr}});
    // Comes last because the catalogue's products look up the global units put above.
    seedImportCatalogue(store);
}

// The settings rows a business lacks, by content key: all of them for a new business, and on
// start the rows added since an existing business was made. A row's serial is its place in the
// table, so added rows take their place among the others.
namespace {
// Collects the keys the business already has in one query, then walks the table and puts the rest.
// Running it again adds nothing, so it serves a new business and a restart alike.
void seedMissingSettingDetails(Store& store, const std::string& businessId) {
    std::vector<std::string> present;
    // A row whose content key is not a string is passed over, since reading it as one would throw.
    for (const auto& row : store.query("SELECT content_key FROM settings_details WHERE business_id = ?", {businessId}))
        if (row["content_key"].is_string()) present.push_back(row["content_key"].get<std::string>());
    int serial = 0;
    for (const auto& s : kSettingDetails) {
        // Counted before either skip, so a missing row gets its own position: if send_sms is
        // present and note is not, note still gets serial 2. Rows already stored keep the serial
        // they were given.
        ++serial;
        // An existing row is not touched, so a value the business has changed survives a restart.
        if (std::find(present.begin(), present.end(), s.key) != present.end()) continue;
        // The groups are put by seedMenusAndSettings, which therefore has to run first. A setting
        // whose group is not found is skipped, and as its key stays missing a later run tries it
        // again.
        auto group = store.query("SELECT id FROM settings_group WHERE content_key = ?", {s.group});
        if (group.empty()) continue;
        put(store, "settings_details", newUuid(),
            {{"serial_no", serial},
             {"name", s.name},
             {"value", s.value},
             {"content_key", s.key},
             {"has_route", s.hasRoute ? 1 : 0},
             {"is_local", s.isLocal ? 1 : 0},
             {"business_id", businessId},
             {"settings_group_id", group.front()["id"]}});
    }
}
}  // namespace

// May be run on each start: the first step is held back by seed_version, and the others look for
// what is already there. The order matters, because menus need the roles from the first step and
// setting rows need the groups from the third.
void seedMasterData(Store& store, std::int64_t nowMs) {
    // The fixed rows are put without looking for existing ones, and many get a new id each time. A
    // second pass would duplicate the roles, payment modes and business types.
    if (store.meta("seed_version") != "1") seedFixedMasterRows(store, nowMs);
    seedMissingMasterRows(store);
    seedMenusAndSettings(store);
    // Brings older businesses up to date with settings added since. The catalogue business is left
    // out, so it gets no setting rows here.
    for (const auto& business : store.query("SELECT id FROM businesses WHERE id <> ?", {kCatalogueBusinessId}))
        seedMissingSettingDetails(store, business["id"].get<std::string>());
}

// Puts each row unconditionally, relying on the version test in seedMasterData. What later steps
// look up comes from here, above all the roles and the business type that receives the catalogue.
void seedFixedMasterRows(Store& store, std::int64_t nowMs) {
    for (const auto& t : kTransactionTypes)
        put(store, "transaction_type", t.fixedId ? t.fixedId : newUuid(),
            {{"name", t.name},
             {"content_key", t.key},
             {"is_credit", t.credit ? 1 : 0},
             {"is_stock_change", t.stockChange ? 1 : 0}});
    // Party types have fixed ids. Any key other than customer takes the supplier's id, so a third
    // type in kPartyTypes would need its own case here. The string_view makes this a comparison of
    // text and not of pointers.
    for (const auto& [key, name] : kPartyTypes)
        put(store, "party_types", std::string_view(key) == "customer" ? kCustomerPartyTypeId : kSupplierPartyTypeId,
            {{"name", name}, {"content_key", key}});
    // Global payment modes belong to no business, hence the null business id beside the set flag.
    for (const auto& [key, name] : kGlobalPayModes)
        put(store, "mst_tbl_payment_mode", newUuid(),
            {{"name", name},
             {"content_key", key},
             {"is_global", 1},
             {"business_id", nullptr},
             {"created_by", "system"},
             {"created_at", nowMs}});
    // The source business starts as null. seedImportCatalogue fills it in later for the one type
    // that has a catalogue.
    for (const auto& [key, name] : kBusinessTypes)
        put(store, "business_types", newUuid(),
            {{"name", name}, {"content_key", key}, {"source_business_id", nullptr}});

    // Has to happen before the first menus are put, because putMenu writes permissions only for
    // roles already in the store.
    for (const auto& r : kRoles)
        put(store, "roles", newUuid(),
            {{"name", r.name}, {"is_default", r.isDefault ? 1 : 0}, {"auth_level", r.authLevel}});
    // Set after all the rows above, so the version is recorded only once they have been put.
    store.setMeta("seed_version", "1");
}

// Puts groups, menus, reports and settings groups in that order, as each step looks up ids from an
// earlier one. Each row is first looked for by its content key, so the function can run on each
// start.
void seedMenusAndSettings(Store& store) {
    // The table name is joined into the statement because SQL cannot bind one as a parameter; the
    // callers below pass only literals. An empty string means that no row has the key.
    auto idOf = [&store](const char* table, const char* key) {
        auto rows = store.query(std::string("SELECT id FROM ") + table + " WHERE content_key = ?", {key});
        return rows.empty() ? std::string() : rows.front()["id"].get<std::string>();
    };
    // The count moves on for groups that exist too, so a group added in third place gets serial 3
    // whether or not the first two were already stored.
    int serial = 1;
    for (const auto& [key, name] : kMenuGroups) {
        if (idOf("menu_groups", key).empty())
            put(store, "menu_groups", newUuid(), {{"name", name}, {"content_key", key}, {"serial_no", serial}});
        ++serial;
    }
    // Read once, before any menu is put. It takes in each role in the store, not just the seeded
    // ones.
    const auto roles = store.query("SELECT id, auth_level FROM roles");
    // A new menu, and each role's rights on it: reading from the menu's level, the rest from the
    // seeded role of the same level (none for a level no role is seeded with).
    auto putMenu = [&store, &roles](const SeededMenu& m, const json& route, const json& parentId,
                                    const std::string& groupId, int serialNo) {
        // The id is kept because the permission rows below refer to the menu by it.
        const std::string menuId = newUuid();
        put(store, "menus", menuId,
            {{"name", m.name},
             {"content_key", m.key},
             {"is_menu", 1},
             {"route", route},
             {"is_parent", 0},
             {"parent_id", parentId},
             {"group_id", groupId},
             {"serial_no", serialNo}});
        // With the four seeded roles each new menu gets four permission rows. For user_management,
        // whose read level is 3, the owner (4) and admin (3) get is_read 1, while staff (2) and
        // viewer (1) get 0.
        for (const auto& role : roles) {
            const int level = int(role["auth_level"].get<std::int64_t>());
            for (const auto& r : kRoles) {
                // A role whose level matches no entry of kRoles falls through without a permission
                // row for this menu.
                if (r.authLevel != level) continue;
                put(store, "menu_permissions", newUuid(),
                    {{"name", m.name},
                     {"is_read", level >= m.readLevel ? 1 : 0},
                     {"is_write", r.write ? 1 : 0},
                     {"is_delete", r.remove ? 1 : 0},
                     {"is_print", r.print ? 1 : 0},
                     {"role_id", role["id"].get<std::string>()},
                     {"menu_id", menuId}});
            }
        }
    };
    serial = 1;
    // New menus are put with their permissions. Menus already stored are checked only for route
    // and group; their name, serial and permissions stay as they are.
    for (const auto& m : kMenus) {
        const std::string groupId = idOf("menu_groups", m.group);
        // The logout entry has a null route. It has to become a JSON null here, since building a
        // JSON string from a null pointer is undefined.
        const json route = m.route ? json(m.route) : json(nullptr);
        const std::string existing = idOf("menus", m.key);
        if (!existing.empty()) {
            // A data file from before a menu had its route gets it now.
            const auto row = store.row(*store.table("menus"), existing);
            // Both sides are compared as serialised text, which covers null and string routes
            // alike. The row is written only if the route or the group differs, so an unchanged
            // menu costs no update.
            if (row && ((*row)["route"].dump() != route.dump() || (*row)["group_id"].dump() != json(groupId).dump()))
                store.patchRow(*store.table("menus"), existing, {{"route", route}, {"group_id", groupId}});
            ++serial;
            continue;
        }
        // These menus are top-level entries, hence the null parent.
        putMenu(m, route, nullptr, groupId, serial++);
    }
    // The serial carries on from the menu loop and is not reset. The 49 menus leave it at 50, so
    // the report groups get 50 to 53, well after the eight menu groups numbered from 1.
    for (const auto& [key, name] : kReportGroups) {
        if (idOf("menu_groups", key).empty())
            put(store, "menu_groups", newUuid(), {{"name", name}, {"content_key", key}, {"serial_no", serial}});
        ++serial;
    }
    // Looked up after the menu loop, which puts this menu in a new store. The reports become its
    // children.
    const std::string reportsMenuId = idOf("menus", "reports");
    // Reports share a table with the menus numbered 1 to 49, and starting at 100 keeps the two
    // ranges apart. The first report gets 100 and the second 101.
    serial = 100;
    for (const auto& m : kReportMenus) {
        // Without the reports menu there is no parent, so no report is put. A report that exists
        // is left entirely as it is; its route is not refreshed the way a menu's is. The serial
        // still moves on in both cases.
        if (reportsMenuId.empty() || !idOf("menus", m.key).empty()) {
            ++serial;
            continue;
        }
        // The route is turned into JSON directly, without the null test that the menus get, so
        // each report needs a route.
        putMenu(m, m.route, reportsMenuId, idOf("menu_groups", m.group), serial++);
    }
    // A single parent row for the settings groups. Its id is reused when found, so groups added
    // later hang under the same row as the earlier ones.
    std::string settingsId = idOf("settings", "settings");
    if (settingsId.empty()) {
        settingsId = newUuid();
        put(store, "settings", settingsId, {{"serial_no", 1}, {"name", "Settings"}, {"content_key", "settings"}});
    }
    // Existing groups keep their name and serial. These rows have to be in place before
    // seedMissingSettingDetails runs, which finds each setting's group by content key.
    serial = 1;
    for (const auto& [key, name] : kSettingsGroups) {
        if (idOf("settings_group", key).empty())
            put(store, "settings_group", newUuid(),
                {{"name", name}, {"serial_no", serial}, {"content_key", key}, {"settings_id", settingsId}});
        ++serial;
    }
}

// The table is local to this source file, so other code reads it through this copy. The vector is
// built on the first call and lives until the program ends, so the returned reference stays valid.
const std::vector<SeededMenu>& seededMenus() {
    static const std::vector<SeededMenu> menus(std::begin(kMenus), std::end(kMenus));
    return menus;
}

// Reports come as a flat list in table order. Their place under the reports menu is not part of
// the entries; seedMenusAndSettings adds it when it writes the rows.
const std::vector<SeededMenu>& seededReportMenus() {
    static const std::vector<SeededMenu> menus(std::begin(kReportMenus), std::end(kReportMenus));
    return menus;
}

// Gives the defaults from the table, not what a business has stored; a business's own values are
// in its settings_details rows.
const std::vector<SeededSetting>& seededSettings() {
    static const std::vector<SeededSetting> settings(std::begin(kSettingDetails), std::end(kSettingDetails));
    return settings;
}

// Meant to run once per business: the parties are put without looking for existing ones, so a
// second call would add them again. The settings part does check and would add nothing.
void seedBusinessDefaults(Store& store, const std::string& businessId, const std::string& userId, std::int64_t nowMs) {
    // One row each from the server, shared by every device.
    for (const auto& [typeKey, name] : kGeneralParties) {
        // The type is found by content key and has to be seeded already. A general party whose
        // type is missing is skipped without an error.
        auto type = store.query("SELECT id FROM party_types WHERE content_key = ?", {typeKey});
        if (type.empty()) continue;
        // Each general party starts with no balance and a credit limit of 0, and all of them share
        // the same phone value. The given user is recorded as their creator.
        put(store, "parties", newUuid(),
            {{"name", name},
             {"company_name", ""},
             {"phone", kGeneralPartyPhone},
             {"address", ""},
             {"opening_balance", 0.0},
             {"op_balance_type", 0},
             {"op_balance_date", 0},
             {"party_type_id", type.front()["id"]},
             {"credit_limit", 0.0},
             {"business_id", businessId},
             {"created_by", userId},
             {"created_at", nowMs}});
    }
    // A new business has no setting rows yet, so this puts the whole table for it, provided
    // seedMasterData has already put the settings groups.
    seedMissingSettingDetails(store, businessId);
}

}  // namespace standin
