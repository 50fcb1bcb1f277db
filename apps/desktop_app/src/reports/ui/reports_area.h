#pragma once
// The reports area's one entry point: the report repository, the reports list and every report
// screen it opens.
#include "reports/state/cash_register_report_cubit.h"
#include "reports/ui/report_frame.h"

#include "accounts/data/business_repository.h"
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

#include <functional>

namespace reports {

struct ReportListArgs {
    QString parentMenuId;  // the reports under this menu are listed
};
// Routes that serve two reports and tell them apart by the menu key under "entry".
struct ReportFlagArgs {
    bool flag = false;  // is sales / is day book
};

// "map optional; id: required".
core::Parsed<ReportListArgs> parseReports(const core::RouteExtras& extras);
// A map is required (else a route error); "entry" == "sales_report" selects the sales.
core::Parsed<ReportFlagArgs> parseSaleAndPurchaseReport(const core::RouteExtras& extras);
// "entry" == "item_wise_sales_report" selects the sales.
core::Parsed<ReportFlagArgs> parseItemWiseSalesPurchaseReport(const core::RouteExtras& extras);
// "entry" == "day_book_report" selects the day book.
core::Parsed<ReportFlagArgs> parseBookReport(const core::RouteExtras& extras);

namespace routes {
inline const auto reportList = core::routeHandle<ReportListArgs>("reports", parseReports);
inline const auto expenseCategoryReport =
    core::routeHandle<core::NoArgs>("expense_category_report", core::parseNoExtras);
inline const auto bookReport = core::routeHandle<ReportFlagArgs>("book_report", parseBookReport);
inline const auto cashBankLedger = core::routeHandle<core::NoArgs>("cash_bank_ledger", core::parseNoExtras);
inline const auto cashRegisterReport =
    core::routeHandle<core::NoArgs>("cash_register_report", core::parseNoExtras);
inline const auto cashBankAccounts = core::routeHandle<core::NoArgs>("cash_bank_accounts", core::parseNoExtras);
inline const auto mobileBanking = core::routeHandle<core::NoArgs>("mobile_banking", core::parseNoExtras);
inline const auto dailyTransactionReport =
    core::routeHandle<core::NoArgs>("daily_transaction_report", core::parseNoExtras);
inline const auto brandWiseSalesReport = core::routeHandle<core::NoArgs>("brand_wise_sales_report", core::parseNoExtras);
inline const auto brandWisePurchaseReport =
    core::routeHandle<core::NoArgs>("brand_wise_purchase_report", core::parseNoExtras);
inline const auto discountReport = core::routeHandle<core::NoArgs>("total_discount_report", core::parseNoExtras);
inline const auto itemWiseSalesPurchaseReport =
    core::routeHandle<ReportFlagArgs>("item_wise_sales_purchase_report", parseItemWiseSalesPurchaseReport);
inline const auto saleAndPurchaseReport =
    core::routeHandle<ReportFlagArgs>("sale_and_purchase_report", parseSaleAndPurchaseReport);
inline const auto saleDetailsReport = core::routeHandle<core::NoArgs>("sale_details_report", core::parseNoExtras);
inline const auto expenseReport = core::routeHandle<core::NoArgs>("expense_report", core::parseNoExtras);
inline const auto userWiseTransactionReport =
    core::routeHandle<core::NoArgs>("user_wise_transaction_report", core::parseNoExtras);
}  // namespace routes

// What the report pages read of other areas when they are built.
struct ReportAreaHooks {
    std::function<uikit::DateType()> dateType;  // the device setting; simple date when absent
    ReportDocumentPrinter print = printWithSystemDialog;
    // The cash register report's prints over a route's navigator: the cash drawer slip, or the
    // day closing report (true); none: the rows cannot print.
    std::function<void(core::Navigator&, const cash::CashCounterStatus&, const cash::CashRegister&,
                       const cash::RegisterTotals&, const QString& userName, bool dayClosing)>
        printRegister;
    // The register details dialog over a widget (the cash area's); none: "View" does nothing.
    std::function<void(QWidget* over, cash::CashRegisterRepository& registers, const QString& businessId,
                       const cash::CashRegisterReportRow& row)>
        viewRegister;
};

// The services a report page is built with: the hooks' printer and date setting, the attachments folder.
ReportPageServices reportPageServices(core::Providers& repositories, const ReportAreaHooks& hooks);
// The same for a page on `context`'s navigator, whose rows open the vouchers they name as the
// session's user.
ReportPageServices reportPageServices(core::Providers& repositories, const ReportAreaHooks& hooks,
                                      core::RouteContext& context, const core::RouteSession& session);

// What a report page reads as its route opens: the providers, the session and the hooks.
struct ReportPageSources {
    core::Providers* p;
    core::RouteSessionSource session;
    ReportAreaHooks hooks;
    core::RouteSession who() const { return session ? session() : core::RouteSession{}; }
    // The report queries and the business of the session `s`.
    ReportSources reportSources(const core::RouteSession& s) const {
        return {p->get<ReportRepository>(), p->get<accounts::BusinessRepository>(), s.businessId};
    }
};

// One row of a report route table: a route without extras and the page it opens, which makes the
// state object (from the session's report sources and then the named repositories) and shows it
// on its screen. Each report names its page (`MobileBankingReportPage`, ...) as such a row.
template <typename Screen, typename StateObject, typename... Repositories>
struct ReportRoute {
    const core::RouteHandle<core::NoArgs>& handle;
    static QWidget* open(const ReportPageSources& in, core::RouteContext& context) {
        const core::RouteSession s = in.who();
        return new Screen(std::make_unique<StateObject>(in.reportSources(s), in.p->template get<Repositories>()...),
                          reportPageServices(*in.p, in.hooks, context, s));
    }
};
// The row of a report whose state object reads the report sources alone.
template <typename Screen, typename StateObject>
using BusinessReportRoute = ReportRoute<Screen, StateObject>;

// The page of a route whose "entry" flag chooses between two reports: the state object takes the
// flag, the session's report sources and then the named repositories.
template <typename Screen, typename StateObject, typename... Repositories>
struct ReportFlagPage {
    ReportPageSources in;
    QWidget* operator()(core::RouteContext& context, const ReportFlagArgs& args) const {
        const core::RouteSession s = in.who();
        return new Screen(
            std::make_unique<StateObject>(args.flag, in.reportSources(s), in.p->template get<Repositories>()...),
            reportPageServices(*in.p, in.hooks, context, s));
    }
};

// Attaches every row of the table to its page.
template <typename... Routes>
void attachReportRoutes(core::AreaRegistry& registry, core::Providers& repositories, const ReportAreaHooks& hooks,
                        const Routes&... routes) {
    const ReportPageSources in{&repositories, registry.session(), hooks};
    (registry.attach(
         routes.handle,
         [in](core::RouteContext& context, const core::NoArgs&) -> QWidget* { return Routes::open(in, context); }),
     ...);
}

// The hooks over the services of other areas: the settings area's date type, the printing area's
// cash counter documents and the cash area's register details.
ReportAreaHooks reportAreaHooks(core::Providers& providers);

void registerReportsArea(core::AreaRegistry& registry, const core::AppServices& services);

}  // namespace reports
