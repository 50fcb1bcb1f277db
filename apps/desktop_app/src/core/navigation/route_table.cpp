/*
 * Assembles the route table from the account, product, message, sale, purchase and report groups
 * and gives the routes their owning areas. Each group after the first is appended, marked as a
 * block with a general area, and then refined by name where a narrower area owns a screen. The
 * order matters, because a later assignment replaces an earlier one. findRoute looks entries up in
 * a finished table.
 */
#include "core/navigation/route_table.h"

#include "core/navigation/routes/account_routes.h"
#include "core/navigation/routes/message_routes.h"
#include "core/navigation/routes/product_routes.h"
#include "core/navigation/routes/purchase_routes.h"
#include "core/navigation/routes/report_routes.h"
#include "core/navigation/routes/sale_routes.h"

#include <initializer_list>

namespace core {

// For callers that have no session to hand in; the routes are the same, built on a
// value-initialised source.
RouteTable routeTable() { return routeTableFor(RouteSessionSource{}); }

namespace {

// The owning area of each named route.
void setAreaOf(RouteTable& table, std::initializer_list<const char*> names, const QString& area) {
    // The whole table is searched, not just the newest block, so a route from an earlier group can
    // be moved too. A name that matches no entry is skipped silently, so a misspelt name here
    // leaves its route in the former area.
    for (RouteEntry& entry : table)
        for (const char* name : names)
            if (entry.name == QLatin1String(name)) entry.area = area;
}

}  // namespace

RouteTable routeTableFor(const RouteSessionSource& session) {
    RouteTable table;
    addAccountRoutes(table, session);
    // The account routes set their areas while they are added, so the first block marked here
    // starts behind them. Reading the size before the next group is added gives the index of that
    // group's first entry.
    qsizetype from = table.size();
    addProductRoutes(table, session);
    setArea(table, from, QStringLiteral("products"));
    // Named areas have to follow the block's setArea call: "units" is to end in "catalogue", not
    // in the general "products". A product route named in none of these lists keeps "products".
    setAreaOf(table,
              {"product_category_list", "product_category_details", "product_brand_list", "product_brand_details",
               "generic_name", "units", "unit_details", "add_unit", "services", "service_entry", "service_details"},
              QStringLiteral("catalogue"));
    setAreaOf(table, {"stock_list", "stock_details", "expiring_product_list", "stock_adjustment",
                      "stock_adjustment_history", "bulk_stock_adjustment", "reuse_product_history",
                      "reuse_product_record_entry", "warranty_list", "warranty_entry", "warranty_details",
                      "damaged_product_list", "damaged_product_entry"},
              QStringLiteral("stock"));
    setAreaOf(table, {"product_entry"}, QStringLiteral("product_entry"));
    setAreaOf(table, {"product_bulk_updates"}, QStringLiteral("product_bulk_updates"));
    setAreaOf(table, {"product_list", "product_details", "serial_number"}, QStringLiteral("product_screens"));
    setAreaOf(table, {"product_excel_import"}, QStringLiteral("product_excel_import"));
    // The start index must be taken again before each group; with the old value, the next setArea
    // would begin at the product routes and undo their named areas.
    from = table.size();
    addMessageRoutes(table, session);
    setArea(table, from, QStringLiteral("messages"));
    setAreaOf(table, {"sms_template", "sms_template_entry"}, QStringLiteral("sms_templates"));
    setAreaOf(table, {"note_entry", "note_details", "note_entry_form"}, QStringLiteral("notes"));
    setAreaOf(table, {"reminder_list"}, QStringLiteral("reminders"));
    from = table.size();
    addSaleRoutes(table, session);
    setArea(table, from, QStringLiteral("sales"));
    setAreaOf(table,
              {"sale_return_list", "sale_return_entry", "sale_return_details", "total_sale_return", "installment"},
              QStringLiteral("returns"));
    setAreaOf(table,
              {"party_list", "party_entry", "party_details", "party_payment", "add_new_party_payment",
               "payment_details", "total_payment", "total_receivable", "total_payable"},
              QStringLiteral("party_screens"));
    from = table.size();
    addPurchaseRoutes(table, session);
    setArea(table, from, QStringLiteral("purchases"));
    // The payment page continues to this route, and addAccountRoutes gives "payment_gateway" the
    // same area, so both ends of that step belong to "messages".
    setAreaOf(table, {"purchase_sms"}, QStringLiteral("messages"));
    setAreaOf(table, {"purchase_order_entry", "total_purchase_order_list", "invoice_scan", "invoice_scan_review"},
              QStringLiteral("purchase_orders"));
    setAreaOf(table,
              {"cash_in", "cash_out", "cash_in_hand", "fund_transfer", "fund_transfer_entry",
               "fund_transfer_details", "owner_cash_in_out_list", "owner_cash_in_out_entry",
               "owner_cash_in_out_details", "total_owner_cash_in_out_list", "cash_counter_list"},
              QStringLiteral("cash"));
    setAreaOf(table,
              {"expense", "other_expense_entry", "expense_details", "expense_type", "other_income",
               "other_income_entry", "income_details", "other_income_type", "total_other_expense"},
              QStringLiteral("expenses"));
    from = table.size();
    addReportRoutes(table, session);
    setArea(table, from, QStringLiteral("reports"));
    // The report screens built so far have their own area while the other reports wait for theirs.
    setAreaOf(table, {"reports", "expense_category_report", "book_report", "cash_bank_ledger",
                      "daily_transaction_report", "cash_bank_accounts", "mobile_banking",
                      "cash_register_report"},
              QStringLiteral("report_screens"));
    // These lists also reach beyond the report group: "mobile_banking" and "cash_bank_accounts"
    // leave addAccountRoutes with the area "cash" and are moved to "report_screens" above. A new
    // report screen needs its name in one of these lists, otherwise it keeps the block's
    // "reports".
    setAreaOf(table, {"profit_loss", "invoice_wise_profit_loss", "item_wise_profit_loss_report"}, QStringLiteral("report_screens"));
    setAreaOf(table, {"stock_summary", "brand_wise_stock_report", "brand_wise_low_stock_report", "item_details"}, QStringLiteral("report_screens"));
    setAreaOf(table, {"brand_wise_sales_report", "brand_wise_purchase_report", "total_discount_report", "item_wise_sales_purchase_report", "sale_and_purchase_report", "sale_details_report"},
              QStringLiteral("report_screens"));
    setAreaOf(table, {"all_parties_report", "sale_purchase_by_party", "party_statement", "party_statement_details", "party_by_item_report", "item_by_party_report"}, QStringLiteral("report_screens"));
    setAreaOf(table, {"expense_report", "user_wise_transaction_report"}, QStringLiteral("report_screens"));
    // Placed after the setArea call for the reports, so that "cash" is the area that stays.
    setAreaOf(table, {"cash_flow"}, QStringLiteral("cash"));
    // The label screens wait for an area of their own.
    setAreaOf(table, {"barcode_label_print", "barcode_label_design"}, QStringLiteral("labels"));
    return table;
}

// The result points into the table passed in, so it is valid only while that table lives and is
// not changed. Calling this on a temporary, such as routeTable() directly, would leave a dangling
// pointer once the statement ends.
const RouteEntry* findRoute(const RouteTable& table, QStringView nameOrPath) {
    // One leading slash is removed: "/units" finds "units", while "//units" is compared as
    // "/units".
    const QStringView name = nameOrPath.startsWith(u'/') ? nameOrPath.mid(1) : nameOrPath;
    // The first match wins if a name occurs twice, although setAreaOf would have changed both
    // entries.
    for (const RouteEntry& entry : table)
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace core
