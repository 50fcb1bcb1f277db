/*
 * Reads the extras of the report routes and registers them. Three routes each serve two reports,
 * and flagByEntry turns the menu key under "entry" into the flag that tells them apart. The
 * remaining reports take no arguments and are registered from one list of names, except cash_flow,
 * which is only declared.
 */
#include "core/navigation/routes/report_routes.h"

namespace core {
namespace {

// Exact, case-sensitive comparison with one menu key; no "entry" (or no map) selects the other report.
Parsed<ReportFlagArgs> flagByEntry(const RouteExtras& extras, const char* menuKey) {
    // With "sales_report" as menuKey, the entry "sales_report" gives true, while "Sales_report" or
    // no entry gives false. An entry that is not text also leaves the flag false, but finish()
    // then returns the invalid error instead.
    ExtrasReader in(extras, MapMark::optional);
    const std::optional<QString> entry = in.optional<QString>("entry");
    ReportFlagArgs args{entry && *entry == QLatin1String(menuKey)};
    return in.finish(args);
}

}  // namespace

// The map is optional but "id" is not, so opening the route without extras gives a missing "id"
// error.
Parsed<ReportListArgs> parseReports(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::optional);
    ReportListArgs args{in.required<QString>("id")};
    return in.finish(args);
}

// The map is checked first because flagByEntry accepts its absence and would open the report for
// flag false. An empty map passes and does open that one.
Parsed<ReportFlagArgs> parseSaleAndPurchaseReport(const RouteExtras& extras) {
    if (extras.kind() != RouteExtras::Kind::map) return ErrorSpec{ErrorType::missing, ErrorScope::route, {}};
    return flagByEntry(extras, "sales_report");
}

Parsed<ReportFlagArgs> parseItemWiseSalesPurchaseReport(const RouteExtras& extras) {
    return flagByEntry(extras, "item_wise_sales_report");
}

Parsed<ReportFlagArgs> parseBookReport(const RouteExtras& extras) { return flagByEntry(extras, "day_book_report"); }

// The loop passes parseNoExtras, which cannot fail, so those routes never show the error page
// whatever extras they get. A report that starts to need arguments has to leave the list and get
// its own parser.
void addReportRoutes(RouteTable& table, const RouteSessionSource& session) {
    const auto frame = WindowKind::frame;
    table << parsedRoute("reports", frame, parseReports, session)
          << parsedRoute("sale_and_purchase_report", frame, parseSaleAndPurchaseReport, session)
          << parsedRoute("item_wise_sales_purchase_report", frame, parseItemWiseSalesPurchaseReport, session)
          << parsedRoute("book_report", frame, parseBookReport, session);
    // Reports that read no extras: one constant page each.
    for (const char* name : {"sale_details_report",
                             "sale_purchase_by_party",
                             "brand_wise_sales_report",
                             "brand_wise_purchase_report",
                             "brand_wise_stock_report",
                             "brand_wise_low_stock_report",
                             "total_discount_report",
                             "profit_loss",
                             "item_wise_profit_loss_report",
                             "invoice_wise_profit_loss",
                             "party_statement",
                             "party_statement_details",
                             "party_by_item_report",
                             "item_by_party_report",
                             "all_parties_report",
                             "daily_transaction_report",
                             "cash_bank_ledger",
                             "cash_register_report",
                             "expense_report",
                             "expense_category_report",
                             "user_wise_transaction_report"})
        table << parsedRoute(QString::fromLatin1(name), frame, parseNoExtras, session);
    table << declaredRoute("cash_flow", frame);
}

}  // namespace core
