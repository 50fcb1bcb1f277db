/*
 * Connects the report routes to the pages that open on them. registerReportsArea opens the area on
 * the registry, builds one set of hooks from the shared providers, supplies repositories and then
 * attaches the pages. The parse functions are carried by the route handles and turn extras into
 * typed arguments, while the hooks wrap services of other areas as callbacks that
 * reportPageServices hands to a page. Session data is asked for when a page opens, not at
 * registration. Providers and the database client are held by pointer, so they must outlive the
 * registered routes.
 */
#include "reports/ui/reports_area.h"

#include "reports/ui/reports_declared_routes.h"
#include "reports/data/business_user_repository.h"
#include "reports/ui/cash_bank_accounts_screen.h"
#include "reports/ui/cash_bank_ledger_screen.h"
#include "reports/ui/cash_register_report_screen.h"
#include "reports/ui/daily_transaction_report_screen.h"
#include "reports/ui/day_and_cash_book_screen.h"
#include "reports/ui/expense_category_report_screen.h"
#include "reports/ui/expense_report_screen.h"
#include "reports/ui/user_wise_transaction_report_screen.h"
#include "reports/ui/mobile_banking_screen.h"
#include "reports/ui/party_report_routes.h"
#include "reports/ui/profit_report_routes.h"
#include "reports/ui/sale_purchase_reports_area.h"
#include "reports/ui/report_list_page.h"
#include "reports/ui/report_voucher_opening.h"
#include "reports/ui/stock_report_routes.h"

#include "accounts/data/business_repository.h"
#include "cash/data/cash_counter_printer.h"
#include "settings/data/app_settings_source.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "database/engine/database_client.h"
#include "expenses/data/expense_type_repository.h"
#include "settings/data/pay_mode_repository.h"

namespace reports {

namespace {
// The business's users from the local tables, for the register report's user filter.
RegisterReportUsersWatch registerReportUsers(ReportRepository& reports) {
    // The lambda keeps the repository by reference, so the repository has to outlive the returned
    // watch.
    return [&reports](const QString& businessId, std::function<void(const QList<RegisterReportUser>&)> deliver) {
        return asSubscription(watchBusinessUsersLocal(reports, businessId, std::move(deliver)));
    };
}

// The cash, expense and user reports' pages.
using ExpenseCategoryReportPage = BusinessReportRoute<ExpenseCategoryReportScreen, ExpenseCategoryReportCubit>;
using CashAndBankAccountsReportPage = BusinessReportRoute<CashAndBankAccountsReportScreen, CashAndBankAccountsCubit>;
using MobileBankingReportPage = BusinessReportRoute<MobileBankingReportScreen, MobileBankingCubit>;
using DailyTransactionReportPage = BusinessReportRoute<DailyTransactionReportScreen, DailyTransactionReportCubit>;
using CashAndBankLedgerReportPage =
    ReportRoute<CashAndBankLedgerReportScreen, CashAndBankLedgerReportCubit, settings::PayModeRepository>;
using ExpenseReportPage = ReportRoute<ExpenseReportScreen, ExpenseReportCubit, expenses::ExpenseTypeRepository>;
using UserWiseTransactionReportPage =
    BusinessReportRoute<UserWiseTransactionReportScreen, UserWiseTransactionReportCubit>;
// The cash book or the day book (the route's flag).
using DayAndCashBookReportPage = ReportFlagPage<DayAndCashBookReportScreen, DayAndCashBookReportCubit>;

// The registers' page: its rows view a register through the cash area and print over the route's navigator.
struct CashRegisterReportPage {
    ReportPageSources in;
    QWidget* operator()(core::RouteContext& context, const core::NoArgs&) const {
        core::Providers* p = in.p;
        const ReportAreaHooks& hooks = in.hooks;
        // Read once per opening: the cubit and the view action below keep this business even if
        // the session changes while the page is open.
        const QString businessId = in.who().businessId;
        cash::CashRegisterRepository* registers = &p->get<cash::CashRegisterRepository>();
        CashRegisterReportActions actions;
        // The hook is copied into the action because `hooks` is a reference into this page object.
        // Without a hook the action stays empty.
        if (hooks.viewRegister)
            actions.view = [registers, businessId, view = hooks.viewRegister](QWidget* over,
                                                                              const cash::CashRegisterReportRow& row) {
                view(over, *registers, businessId, row);
            };
        if (hooks.printRegister) {
            // The action keeps the navigator's address and not the context, which is an argument
            // of this call; the navigator must live as long as the screen can print.
            core::Navigator* navigator = &context.navigator;
            actions.print = [navigator, print = hooks.printRegister](
                                const cash::CashCounterStatus& counter, const cash::CashRegister& stored,
                                const cash::RegisterTotals& totals, const QString& userName,
                                bool dayClosing) { print(*navigator, counter, stored, totals, userName, dayClosing); };
        }
        // This page uses the reportPageServices overload without a context, so its services carry
        // no openVoucher; its rows act through `actions` instead.
        return new CashRegisterReportScreen(
            std::make_unique<CashRegisterReportCubit>(*registers, p->get<cash::CashCounterRepository>(),
                                                      registerReportUsers(p->get<ReportRepository>()),
                                                      p->get<accounts::BusinessRepository>(), businessId),
            *registers, reportPageServices(*p, hooks), std::move(actions));
    }
};

// Exact, case-sensitive comparison with one menu key; no "entry" (or no map) selects the other report.
core::Parsed<ReportFlagArgs> flagByEntry(const core::RouteExtras& extras, const char* menuKey) {
    core::ExtrasReader in(extras, core::MapMark::optional);
    const std::optional<QString> entry = in.optional<QString>("entry");
    // The optional is tested before it is dereferenced. With the key "day_book_report", an entry
    // "day_book_report" gives true, while "Day_Book_Report" and an absent entry both give false.
    ReportFlagArgs args{entry && *entry == QLatin1String(menuKey)};
    return in.finish(args);
}

}  // namespace

core::Parsed<ReportListArgs> parseReports(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::optional);
    ReportListArgs args{in.required<QString>("id")};
    return in.finish(args);
}

core::Parsed<ReportFlagArgs> parseSaleAndPurchaseReport(const core::RouteExtras& extras) {
    // Tested before flagByEntry, which accepts extras without a map and would quietly select the
    // purchases.
    if (extras.kind() != core::RouteExtras::Kind::map)
        return core::ErrorSpec{core::ErrorType::missing, core::ErrorScope::route, {}};
    return flagByEntry(extras, "sales_report");
}

// Unlike parseSaleAndPurchaseReport, this lets extras without a map through, and they select the
// purchases.
core::Parsed<ReportFlagArgs> parseItemWiseSalesPurchaseReport(const core::RouteExtras& extras) {
    return flagByEntry(extras, "item_wise_sales_report");
}

// Opening the route without an entry selects the cash book.
core::Parsed<ReportFlagArgs> parseBookReport(const core::RouteExtras& extras) {
    return flagByEntry(extras, "day_book_report");
}

ReportPageServices reportPageServices(core::Providers& repositories, const ReportAreaHooks& hooks) {
    ReportPageServices page;
    page.print = hooks.print;
    // The setting is read here, once, so a page keeps the date type it was built with; a later
    // change shows on pages opened afterwards.
    page.dateType = hooks.dateType ? hooks.dateType() : uikit::DateType::simpleDate;
    // Asked for with has() first because the file repository is optional here; without it the
    // directory keeps its default value.
    if (repositories.has<core::FileRepository>())
        page.attachmentsDirectory = repositories.get<core::FileRepository>().attachmentsDirectory();
    return page;
}

ReportPageServices reportPageServices(core::Providers& repositories, const ReportAreaHooks& hooks,
                                      core::RouteContext& context, const core::RouteSession& session) {
    // Starts from the context-free services, so the printer, date type and attachments folder
    // follow the same rules on both kinds of page.
    ReportPageServices page = reportPageServices(repositories, hooks);
    // Without a menu repository openVoucher stays unset. The viewer is built from the session
    // passed in, which ReportRoute and ReportFlagPage also use for the report queries, so rows and
    // vouchers belong to the same business.
    if (repositories.has<core::MenuRepository>())
        page.openVoucher =
            reportVoucherOpen(core::voucherOpeners(repositories), repositories.get<core::MenuRepository>(),
                              core::MenuViewer{session.userId, session.businessId}, context.navigator);
    return page;
}

ReportAreaHooks reportAreaHooks(core::Providers& providers) {
    core::Providers* p = &providers;
    ReportAreaHooks hooks;
    // Captures the pointer and looks the settings up on each call, so the hook returns the setting
    // as it is at that moment.
    hooks.dateType = [p] { return settings::appSettingsOf(*p).dateType(); };
    // Presence of the printer is decided now, not when a row is printed: it must be in the
    // providers before this runs, or printRegister stays empty and the register page gets no print
    // action.
    if (p->has<cash::CashCounterPrinter>())
        hooks.printRegister = [p](core::Navigator& navigator, const cash::CashCounterStatus& counter,
                                  const cash::CashRegister& stored, const cash::RegisterTotals& totals,
                                  const QString& userName, bool dayClosing) {
            cash::CashCounterPrinter& printer = p->get<cash::CashCounterPrinter>();
            if (dayClosing)
                printer.openDayClosingReport(counter, stored, totals, userName, navigator);
            else
                printer.openCashDrawerSlip(counter, stored, totals, userName, navigator);
        };
    hooks.viewRegister = [p](QWidget* over, cash::CashRegisterRepository& registers, const QString& businessId,
                             const cash::CashRegisterReportRow& row) {
        // Checked at the click, unlike the printer above, so a details view provided after
        // registration is still found.
        if (p->has<cash::RegisterDetailsView>())
            p->get<cash::RegisterDetailsView>().show(over, registers, businessId, row);
    };
    return hooks;
}

void registerReportsArea(core::AreaRegistry& registry, const core::AppServices& services) {
    // Comes first, so that the attach calls below find the area open with its routes declared.
    registry.beginArea(reportRoutes());
    const ReportAreaHooks hooks = reportAreaHooks(services.repositories);
    core::Providers& r = services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
    // The repositories are provided if missing, so one that another area has already put there is
    // shared. accounts::BusinessRepository is read by the pages too but is not supplied in this
    // function, so it must be in the providers by the time a page opens.
    core::provideIfMissing<core::MenuRepository>(r, db);
    core::provideIfMissing<ReportRepository>(r, db);

    // Copied into the page objects and lambdas. The copy holds the session source and not a
    // session, so who() answers for the user signed in when the route opens.
    const ReportPageSources in{&r, registry.session(), hooks};
    registry.attach(routes::reportList, [in](core::RouteContext& context, const ReportListArgs& args) -> QWidget* {
        const core::RouteSession s = in.who();
        core::Navigator* navigator = &context.navigator;
        return new ReportListPage(
            std::make_unique<ReportListCubit>(in.p->get<core::MenuRepository>(),
                                              core::MenuViewer{s.userId, s.businessId}, args.parentMenuId),
            [navigator](const QString& route, const QString& entryKey) {
                // The key matches the one flagByEntry reads. Choosing a menu row with route
                // "book_report" and key "day_book_report" pushes that pair, and parseBookReport
                // turns it into flag = true.
                QMap<QString, std::any> entry;
                entry.insert(QStringLiteral("entry"), entryKey);
                navigator->push(route, core::RouteExtras::map(std::move(entry)));
            });
    });

    registry.attach(routes::bookReport, DayAndCashBookReportPage{in});
    // CashRegisterReportPage fetches both cash repositories when its route opens.
    core::provideIfMissing<cash::CashRegisterRepository>(r, db);
    core::provideIfMissing<cash::CashCounterRepository>(r, db);
    registry.attach(routes::cashRegisterReport, CashRegisterReportPage{in});
    // CashAndBankLedgerReportPage and ExpenseReportPage name these two as extra repositories, and
    // ReportRoute::open fetches them for the state object.
    core::provideIfMissing<settings::PayModeRepository>(r, db);
    core::provideIfMissing<expenses::ExpenseTypeRepository>(r, db);
    // The rows may be temporaries: attachReportRoutes reads the handle during the call, and the
    // attached lambda uses the row's type through its static open(), not the row itself.
    attachReportRoutes(
        registry, r, hooks, ExpenseCategoryReportPage{routes::expenseCategoryReport},
        CashAndBankAccountsReportPage{routes::cashBankAccounts}, MobileBankingReportPage{routes::mobileBanking},
        DailyTransactionReportPage{routes::dailyTransactionReport}, CashAndBankLedgerReportPage{routes::cashBankLedger},
        ExpenseReportPage{routes::expenseReport}, UserWiseTransactionReportPage{routes::userWiseTransactionReport});
    attachProfitReportRoutes(registry, r, hooks);
    attachStockReportRoutes(registry, r, hooks);
    attachSalePurchaseReports(registry, services, hooks);
    attachPartyReportRoutes(registry, services, hooks);
}

}  // namespace reports
