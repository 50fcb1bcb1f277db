// The cash report screens: the Cash Book and Day Book (titles, rows and totals in both languages,
// the opening row's empty cells, the export), the daily transactions, the accounts' balances,
// mobile banking and the pay-mode ledger with its drop-down.
#include "reports/ui/cash_bank_accounts_screen.h"
#include "reports/ui/cash_bank_ledger_screen.h"
#include "reports/ui/cash_register_report_screen.h"
#include "reports/ui/daily_transaction_report_screen.h"
#include "reports/ui/day_and_cash_book_screen.h"
#include "reports/ui/mobile_banking_screen.h"

#include "book_report_fixture.h"

#include "uikit/choice_fields.h"
#include "uikit/list_views.h"

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include "testing/screen_driver.h"
#include "uikit/headers.h"

#include <gtest/gtest.h>

using namespace reports;
using namespace report_test;
using testing_support::waitUntil;

namespace {

// The Cash Book and Day Book screens run over the books data of BookReportTest. The print service
// is replaced by one that keeps each laid-out document in `printed`, so an export can be checked
// without a printer. Screens hold references to `store` and `printed`, so a test must let its
// screen go before the fixture ends, as a local unique_ptr does.
class BookReportScreenTest : public BookReportTest {
protected:
    // One screen class serves both books and isDayBook picks which. Nothing is loaded here: the
    // test calls loadDayAndCashBookReport on the cubit itself, then waits for the rows.
    std::unique_ptr<DayAndCashBookReportScreen> open(bool isDayBook) {
        ReportPageServices services;
        services.print = [this](QWidget*, const printing::layout::LaidOutDocument& document, const QString&) {
            printed.push_back(document);
        };
        auto screen = std::make_unique<DayAndCashBookReportScreen>(
            std::make_unique<DayAndCashBookReportCubit>(isDayBook, ReportSources{*reports, store, kBusiness}),
            services);
        screen->resize(1024, 700);
        screen->show();
        return screen;
    }
    static QString cell(DayAndCashBookReportScreen& s, int row, int column) {
        return s.table()->model()->data(s.table()->model()->index(row, column), Qt::DisplayRole).toString();
    }
    // Joins the bar's label texts with '|', so a caption and its figure can be tested as one
    // string such as "Total Amount|-235". It is read afresh on each call, which lets waitUntil
    // poll it.
    static QString totals(DayAndCashBookReportScreen& s) {
        QStringList texts;
        for (QLabel* label : s.frame()->totalsBar()->findChildren<QLabel*>()) texts << label->text();
        return texts.join('|');
    }

    FakeBusinessStore store;
    std::vector<printing::layout::LaidOutDocument> printed;
};

TEST_F(BookReportScreenTest, TheCashBookShowsItsRowsAndClosingBalance) {
    auto screen = open(false);
    EXPECT_EQ(screen->frame()->titleLabel()->text(), "Cash Book Report");
    screen->cubit().loadDayAndCashBookReport(period);
    // The rows arrive after the load call returns, so the cells may be read only once the table
    // has its seven rows: the opening one and six vouchers.
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen->table()->model(), 7, 2); }));
    // The opening row: no date, no money columns.
    EXPECT_EQ(cell(*screen, 0, 0), "1");
    EXPECT_EQ(cell(*screen, 0, 1), "");
    EXPECT_EQ(cell(*screen, 0, 2), "Opening Balance");
    EXPECT_EQ(cell(*screen, 0, 3), "");
    EXPECT_EQ(cell(*screen, 0, 4), "");
    // The balance is the one figure the opening row shows; both money columns stay blank. An
    // ordinary row prints a zero instead, as the "৳ 0" of row 2 below.
    EXPECT_EQ(cell(*screen, 0, 5), "৳ 175");
    EXPECT_EQ(cell(*screen, 2, 1), "10/03/2026");
    EXPECT_EQ(cell(*screen, 2, 3), "৳ 60");
    EXPECT_EQ(cell(*screen, 2, 4), "৳ 0");
    EXPECT_EQ(cell(*screen, 5, 2), " From Cash To Bank");
    // The running balance from 175: -10, +60, +30, -15, -500 and +25 give -235. The minus sign
    // stands before the currency sign in a cell, while the totals bar prints the bare number.
    EXPECT_EQ(cell(*screen, 6, 5), "-৳ 235");
    ASSERT_TRUE(waitUntil([&] { return totals(*screen).contains("Total Amount"); })) << totals(*screen).toStdString();
    EXPECT_TRUE(totals(*screen).endsWith("|-235")) << totals(*screen).toStdString();

    // The export hands over the rows shown, on one A4 page.
    ASSERT_TRUE(waitUntil([&] { return !screen->cubit().state().business.businessName.isEmpty(); }));
    // The click ends in the print callback set by open(), which may run later, hence the wait on
    // `printed` with its own limit of 20000.
    QTest::mouseClick(reinterpret_cast<QWidget*>(screen->frame()->exportButton()), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return printed.size() == 1; }, 20000));
    ASSERT_EQ(printed[0].pages.size(), 1u);
    // A4 is 210 mm wide: 210 / 25.4 × 72 = 595.276 points, which lies within the 0.01 allowed
    // around 595.28.
    EXPECT_NEAR(printed[0].pages[0].size.width(), 595.28, 0.01);
    // The page is drawn to a picture for a person to look at. Nothing compares it, and a failed
    // save does not fail the test.
    const QImage page = printing::layout::rasterizePage(printed[0].pages[0], 110);
    page.save(testing_support::testOutputDir(QStringLiteral("reports")) + "/cash_book_report.png");
}

TEST_F(BookReportScreenTest, TheDayBookInBanglaAndAnEmptyPeriod) {
    // The language is switched before open(), so that the title and headings are already built in
    // Bangla.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    auto screen = open(true);
    EXPECT_EQ(screen->frame()->titleLabel()->text(), "দৈনিক হিসাব প্রতিবেদন");
    screen->cubit().loadDayAndCashBookReport(period);
    // Ten rows for the same period that gives the Cash Book seven: the Day Book also lists the
    // sale left fully due and the purchase, and shows the transfer as two rows.
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen->table()->model(), 10, 2); }));
    EXPECT_EQ(cell(*screen, 9, 0), "১০");
    EXPECT_EQ(cell(*screen, 9, 5), "৳ ৩৫");
    // Compared whole, not by its ending, so a stray label in the bar or an untranslated caption
    // would fail too.
    ASSERT_TRUE(waitUntil([&] { return totals(*screen) == "মোট অ্যামাউন্ট|৩৫"; })) << totals(*screen).toStdString();
    screen->grab().save(testing_support::testOutputDir(QStringLiteral("reports")) + "/day_book_report_bn.png");

    // A second load on the same screen must replace the ten rows. No voucher falls on 1 or 2 March
    // and none lies before them, so the opening row is left alone with a balance of zero.
    screen->cubit().loadDayAndCashBookReport(customReportPeriod({local(2026, 3, 1), local(2026, 3, 2)}));
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen->table()->model(), 1, 2); }));
    EXPECT_EQ(cell(*screen, 0, 5), "৳ ০");
    EXPECT_EQ(cell(*screen, 0, 3), "");
    EXPECT_TRUE(totals(*screen).endsWith("|০")) << totals(*screen).toStdString();
    // The current language is shared by the whole process, so it is put back for the tests that
    // follow and expect English texts.
    uikit::setCurrentLanguage(uikit::Language::english);
}

}  // namespace

namespace {

// Helpers for four report screens of different classes. They share no screen base here, so show()
// and cell() are templates that rely on each screen having table(). `payModes` uses the database
// of the base fixture, which is constructed before it.
class CashReportScreensTest : public CashReportsTest {
protected:
    // Takes the screen over and hands it back, so the caller remains its owner. It keeps the
    // concrete type, which the test needs to reach cubit() and table().
    template <typename Screen>
    std::unique_ptr<Screen> show(std::unique_ptr<Screen> screen) {
        screen->resize(1024, 700);
        screen->show();
        return screen;
    }
    template <typename Screen>
    static QString cell(Screen& s, int row, int column) {
        return s.table()->model()->data(s.table()->model()->index(row, column), Qt::DisplayRole).toString();
    }
    static QString totals(ReportPageFrame* frame) {
        QStringList texts;
        for (QLabel* label : frame->totalsBar()->findChildren<QLabel*>()) texts << label->text();
        return texts.join('|');
    }
    void shot(QWidget& screen, const QString& name) {
        screen.grab().save(testing_support::testOutputDir(QStringLiteral("reports")) + "/" + name + ".png");
    }
    FakeBusinessStore store;
    settings::PayModeRepository payModes{*database.client};
};

TEST_F(CashReportScreensTest, TheDailyTransactionsAccountsMobileBankingAndLedgerScreens) {
    // Each round builds its screens anew after the language is set, over the same stored data.
    // What differs between the rounds is therefore the wording and the digits, not the rows.
    for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
        uikit::setCurrentLanguage(language);
        const bool bn = language == uikit::Language::bengali;
        // Keeps the pictures of the two rounds apart; without it the second round would overwrite
        // the first.
        const QString suffix = bn ? "_bn" : "";

        auto daily = show(std::make_unique<DailyTransactionReportScreen>(
            std::make_unique<DailyTransactionReportCubit>(ReportSources{*reports, store, kBusiness}),
            ReportPageServices{}));
        daily->cubit().loadDailyTransactionReport(period);
        ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(daily->table()->model(), 8, 3); }));
        // A name that comes from the data reads the same in both languages; the amount and the
        // title beside it do not.
        EXPECT_EQ(cell(*daily, 1, 2), "Karim");
        EXPECT_EQ(cell(*daily, 1, 4), bn ? "৳ ৬০" : "৳ 60");
        EXPECT_EQ(daily->frame()->titleLabel()->text(), bn ? "দৈনিক লেনদেন প্রতিবেদন" : "Daily Transaction Report");
        shot(*daily, "daily_transaction_report" + suffix);

        auto accounts = show(std::make_unique<CashAndBankAccountsReportScreen>(
            std::make_unique<CashAndBankAccountsCubit>(ReportSources{*reports, store, kBusiness}),
            ReportPageServices{}));
        // This report is asked for with a single day, where the others take a period.
        accounts->cubit().loadCashAndBankAccounts(local(2026, 3, 12));
        ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(accounts->table()->model(), 3); }));
        // The account keeps its stored name "Cash" in the Bangla round too, unlike the ledger's
        // drop-down further down, which shows it translated.
        EXPECT_EQ(cell(*accounts, 1, 1), "Cash");
        EXPECT_EQ(cell(*accounts, 1, 2), bn ? "-৳ ২৭৫" : "-৳ 275");
        EXPECT_TRUE(totals(accounts->frame()).startsWith(bn ? "মোট ব্যালেন্স|" : "Total Balance|"))
            << totals(accounts->frame()).toStdString();
        shot(*accounts, "cash_bank_accounts" + suffix);

        auto mobile = show(std::make_unique<MobileBankingReportScreen>(
            std::make_unique<MobileBankingCubit>(ReportSources{*reports, store, kBusiness}), ReportPageServices{}));
        mobile->cubit().loadMobileBanking(period);
        ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(mobile->table()->model(), 1); }));
        EXPECT_EQ(cell(*mobile, 0, 2), "PP-1");
        EXPECT_EQ(cell(*mobile, 0, 5), "bKash");
        EXPECT_EQ(cell(*mobile, 0, 6), "01711111111");
        shot(*mobile, "mobile_banking" + suffix);

        auto ledger = show(std::make_unique<CashAndBankLedgerReportScreen>(
            std::make_unique<CashAndBankLedgerReportCubit>(ReportSources{*reports, store, kBusiness}, payModes),
            ReportPageServices{}));
        // No load has been asked for yet: the cubit picks the cash pay mode by itself once the pay
        // modes are there. Waiting for that first makes the load below run for pm-cash.
        ASSERT_TRUE(waitUntil([&] { return ledger->cubit().state().selectedPayMode.id == "pm-cash"; }));
        EXPECT_EQ(ledger->payModeField()->comboBox()->currentText(), bn ? "ক্যাশ" : "Cash");
        ledger->cubit().loadCashAndBankLedgerReport(period);
        // `initial` is the status of a finished load. The table is checked as well, because it
        // must have caught up with the state; the expected row count is read from the state at
        // each try.
        ASSERT_TRUE(waitUntil([&] {
            return ledger->cubit().state().status == CashAndBankLedgerReportStatus::initial &&
                   testing_support::rowsShown(ledger->table()->model(), ledger->cubit().state().rows.size(), 3);
        }));
        EXPECT_EQ(cell(*ledger, 0, 1), "") << "the opening row has no date";
        EXPECT_EQ(cell(*ledger, 0, 2), "N/A");
        // Choosing the bank in the drop-down, as a person does, keeps the period.
        QComboBox* combo = ledger->payModeField()->comboBox();
        const int bank = combo->findText(bn ? "ব্যাংক" : "Bank");
        // findText gives -1 when no entry has that text, and setting that index would clear the
        // choice.
        ASSERT_GE(bank, 0);
        combo->setCurrentIndex(bank);
        // QComboBox does not send its activated signal for an index set in code, so the field's
        // own signal is emitted by hand to tell the screen of the choice.
        emit ledger->payModeField()->chosen(bank);
        ASSERT_TRUE(waitUntil([&] { return ledger->cubit().state().selectedPayMode.id == "pm-bank"; }));
        EXPECT_EQ(ledger->cubit().state().period, period);
        // The new pay mode can be selected before its rows are loaded, so the picture waits for
        // the rows as well.
        ASSERT_TRUE(waitUntil([&] {
            return ledger->cubit().state().status == CashAndBankLedgerReportStatus::initial &&
                   testing_support::rowsShown(ledger->table()->model(), ledger->cubit().state().rows.size(), 3);
        }));
        shot(*ledger, "cash_bank_ledger" + suffix);
    }
    uikit::setCurrentLanguage(uikit::Language::english);
}

}  // namespace

namespace {

// The cash register report with its row actions replaced by recorders: `viewed` takes the ids of
// opened rows and `printed` the facts of each print, in the order they were asked for.
class RegisterReportScreenTest : public CashRegisterReportTest {
protected:
    struct Printed {
        double calculated;
        QString user;
        bool dayClosing;
    };
    std::unique_ptr<CashRegisterReportScreen> open() {
        CashRegisterReportActions actions;
        actions.view = [this](QWidget*, const cash::CashRegisterReportRow& row) { viewed << row.id; };
        // The counter and the register are checked inside the callback, because each print in this
        // fixture is meant for r-1 at counter 1. What differs between prints is kept for the test
        // to compare.
        actions.print = [this](const cash::CashCounterStatus& counter, const cash::CashRegister& stored,
                               const cash::RegisterTotals& totals, const QString& user, bool dayClosing) {
            EXPECT_EQ(counter.counterNo, std::optional<qint64>(1));
            EXPECT_EQ(stored.id, "r-1");
            printed.push_back({totals.calculatedClosingAmount, user, dayClosing});
        };
        auto screen = std::make_unique<CashRegisterReportScreen>(
            std::make_unique<CashRegisterReportCubit>(
                registers, counters,
                [](const QString&, std::function<void(const QList<RegisterReportUser>&)> deliver) {
                    // The user list is delivered at once, during the call, and the empty
                    // subscription means no further list will come.
                    deliver({{.id = "u-1", .userName = "Karim"}, {.id = "u-2", .userName = "Rahima"}});
                    return core::Subscription();
                },
                store, kBusiness),
            registers, ReportPageServices{}, actions);
        screen->resize(1366, 700);
        screen->show();
        return screen;
    }
    static QString cell(CashRegisterReportScreen& s, int row, int column) {
        return s.table()->model()->data(s.table()->model()->index(row, column), Qt::DisplayRole).toString();
    }
    FakeBusinessStore store;
    QStringList viewed;
    std::vector<Printed> printed;
};

TEST_F(RegisterReportScreenTest, RowsFiltersSearchAndTheRowsPrints) {
    auto screen = open();
    screen->cubit().loadCashRegisterReport({.period = period});
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen->table()->model(), 3, 2); }));
    EXPECT_EQ(cell(*screen, 1, 2), "Rahima");
    // A dash stands for a value that does not exist yet, which differs from the "৳ 0" of row 0,
    // where the figure is known and is zero.
    EXPECT_EQ(cell(*screen, 1, 8), "-") << "an open register has no counted balance";
    EXPECT_EQ(cell(*screen, 1, 9), "-");
    EXPECT_EQ(cell(*screen, 2, 9), "-৳ 60");
    EXPECT_EQ(cell(*screen, 0, 9), "৳ 0");
    EXPECT_EQ(cell(*screen, 2, 3), "1");

    // Typing into the search narrows the rows; the totals follow.
    testing_support::ScreenDriver driver([&] { return static_cast<QWidget*>(screen.get()); }, QStringLiteral("reports"));
    // Lower case and only part of "Rahima", so the search has to ignore case and match within a
    // text.
    driver.typeInto(screen->searchField(), QStringLiteral("rahi"));
    ASSERT_TRUE(waitUntil([&] { return screen->table()->model()->rowCount() == 1; }));
    screen->searchField()->clear();
    ASSERT_TRUE(waitUntil([&] { return screen->table()->model()->rowCount() == 3; }));

    // The counter drop-down narrows the query.
    QComboBox* counters = screen->counterField()->comboBox();
    // "All" and three counters. The entries load on their own, so they are awaited before one is
    // looked up.
    ASSERT_TRUE(waitUntil([&] { return counters->count() == 4; }));
    EXPECT_EQ(counters->itemText(0), "All");
    // findText matches the whole text by default, so "Counter 1" could not be taken for "Counter
    // 10".
    const int ten = counters->findText("Counter 10");
    ASSERT_GE(ten, 0);
    counters->setCurrentIndex(ten);
    emit screen->counterField()->chosen(ten);
    ASSERT_TRUE(waitUntil([&] {
        return screen->cubit().state().status == CashRegisterReportStatus::initial &&
               screen->table()->model()->rowCount() == 1;
    }));
    // The combo box still stands on Counter 10 here; the screen has to follow the index carried by
    // the signal, where 0 is "All".
    emit screen->counterField()->chosen(0);
    ASSERT_TRUE(waitUntil([&] { return screen->table()->model()->rowCount() == 3; }));
    screen->grab().save(testing_support::testOutputDir(QStringLiteral("reports")) + "/cash_register_report.png");

    // The row actions: the details, and both prints of r-1 with its own totals.
    const QStringList actions = screen->table()->rowActionNames(2);
    EXPECT_EQ(actions, (QStringList{"View", "Print Cash Drawer", "Print Day Closing Report"}));
    // Clicks the middle of an action's icon in row 2, which is r-1. The ASSERT inside leaves just
    // this lambda, so after a missing icon the test goes on and fails at its next check.
    const auto press = [&](const QString& action) {
        const QRect icon = screen->table()->rowActionRect(2, action);
        ASSERT_FALSE(icon.isEmpty()) << action.toStdString();
        QTest::mouseClick(screen->table()->view()->viewport(), Qt::LeftButton, {}, icon.center());
    };
    press("View");
    EXPECT_EQ(viewed, QStringList{"r-1"});
    press("Print Day Closing Report");
    // A print is waited for, while View is expected to have reached its callback by the time the
    // click returns.
    ASSERT_TRUE(waitUntil([&] { return printed.size() == 1; }));
    EXPECT_TRUE(printed[0].dayClosing);
    EXPECT_DOUBLE_EQ(printed[0].calculated, 240);
    EXPECT_EQ(printed[0].user, "Karim");
    press("Print Cash Drawer");
    ASSERT_TRUE(waitUntil([&] { return printed.size() == 2; }));
    // Prints are appended, so entry 1 is the drawer print and entry 0 is still the day closing.
    EXPECT_FALSE(printed[1].dayClosing);
}

}  // namespace
