// The Cash Book's and the Day Book's rows and balances, their state object, and the Cash & Banks Ledger's choices.
#include "reports/state/cash_bank_ledger_cubit.h"
#include "reports/state/day_and_cash_book_cubit.h"

#include "book_report_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace reports;
using namespace report_test;
using testing_support::waitUntil;

namespace {

// One expected row of a book: its name in UTF-8, the money in and out, and the balance after it.
struct Line {
    const char* name;
    double in, out, balance;
};

// Compares a book with its expected rows in order. The size is asserted first so that the loop
// cannot read past the end. SCOPED_TRACE puts the row's index into a failure message, since all
// rows fail on the same lines.
void expectBook(const QList<DayAndCashBookRow>& rows, const std::vector<Line>& lines) {
    ASSERT_EQ(rows.size(), qsizetype(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[qsizetype(i)].name, QString::fromUtf8(lines[i].name));
        EXPECT_DOUBLE_EQ(rows[qsizetype(i)].cashIn, lines[i].in);
        EXPECT_DOUBLE_EQ(rows[qsizetype(i)].cashOut, lines[i].out);
        EXPECT_DOUBLE_EQ(rows[qsizetype(i)].runningBalance, lines[i].balance);
    }
}

TEST_F(BookReportTest, TheCashBookFollowsTheCashPayModeAndItsTransfers) {
    // Opening: the sale of 70 and the cash in of 5 before the period, and the 100 moved into cash.
    const QList<DayAndCashBookRow> rows = book(false, period);
    // Each balance is the one above plus in minus out: 175 - 10 = 165, then 165 + 60 = 225, down
    // to -260 + 25 = -235. The transfer's name begins with a space, which is part of the text.
    expectBook(rows, {{"Opening Balance", 0, 0, 175},
                      {"Cash Out", 0, 10, 165},
                      {"Sale", 60, 0, 225},
                      {"Payment Received", 30, 0, 255},
                      {"Expense", 0, 15, 240},
                      {" From Cash To Bank", 0, 500, -260},
                      {"Other Income", 25, 0, -235}});
    // The opening row stands for no voucher, so its date is 0 and its id empty; code that shows or
    // opens rows must allow for both.
    EXPECT_EQ(rows[0].transactionDate, 0);
    EXPECT_TRUE(rows[0].transactionId.isEmpty());
    EXPECT_EQ(rows[1].transactionId, "co1");
    EXPECT_EQ(rows[1].transactionDate, ms(local(2026, 3, 10)));
    EXPECT_EQ(rows[5].transactionId, "t1");
    // Equals the last running balance: 175 + 115 in - 525 out = -235.
    EXPECT_DOUBLE_EQ(dayAndCashBookClosingBalance(rows), -235);
}

TEST_F(BookReportTest, TheDayBookCountsFullValuesAndBothLegsAndItsOpeningLeavesTransfersOut) {
    // Opening: 70 + 5; the transfer of 100 from the bank into cash moved no money of the shop.
    const QList<DayAndCashBookRow> rows = book(true, period);
    // The sale counts with its full 100 here, against 60 in the Cash Book. The transfer's two legs
    // cancel out: 10 - 500 = -490, then -490 + 500 = 10.
    expectBook(rows, {{"Opening Balance", 0, 0, 75},
                      {"Cash Out", 0, 10, 65},
                      {"Sale", 100, 0, 165},
                      {"Sale", 80, 0, 245},
                      {"Purchase", 0, 250, -5},
                      {"Payment Received", 30, 0, 25},
                      {"Expense", 0, 15, 10},
                      {"Cash Out  ( To Bank ) ", 0, 500, -490},
                      {"Bank In  ( From Cash )", 500, 0, 10},
                      {"Other Income", 25, 0, 35}});
    EXPECT_EQ(rows[3].transactionId, "s2") << "a fully due sale is in the Day Book";
}

TEST_F(BookReportTest, AnEmptyPeriodShowsOnlyTheOpeningAndVouchersOfOneMomentFollowTheirNumbers) {
    // These days lie before all the vouchers of the fixture, including those that make up the
    // opening of 175 elsewhere, so both books open at 0 and still give one row.
    const uikit::DateRange before = customReportPeriod({local(2026, 3, 1), local(2026, 3, 2)});
    expectBook(book(false, before), {{"Opening Balance", 0, 0, 0}});
    expectBook(book(true, before), {{"Opening Balance", 0, 0, 0}});

    // Saved in the reverse of the expected order and at the same moment, so neither the time nor
    // the order of saving can put s-a first.
    money("s-b", "sale", local(2026, 3, 14, 8), "pm-cash", {{"cash", 7}});
    money("s-a", "sale", local(2026, 3, 14, 8), "pm-cash", {{"cash", 3}});
    const uikit::DateRange day = customReportPeriod({local(2026, 3, 14), local(2026, 3, 14)});
    const QList<DayAndCashBookRow> rows = book(false, day);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].transactionId, "s-a");
    EXPECT_DOUBLE_EQ(rows[1].runningBalance, rows[0].runningBalance + 3);
    // Both sales are in by now: 3 + 7 = 10 above the opening balance.
    EXPECT_DOUBLE_EQ(rows[2].runningBalance, rows[0].runningBalance + 10);
}

TEST_F(BookReportTest, TheStateKeepsTheOpeningBalanceAndAnswersOncePerLoad) {
    FakeBusinessStore store;
    DayAndCashBookReportCubit cubit(true, ReportSources{*reports, store, kBusiness});
    EXPECT_TRUE(cubit.isDayBook());
    // The state starts as loading before any load was asked for, so a screen does not take its
    // empty list for a finished report.
    EXPECT_EQ(cubit.state().status, DayAndCashBookReportStatus::loading);
    cubit.loadDayAndCashBookReport(period);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == DayAndCashBookReportStatus::initial; }));
    EXPECT_EQ(cubit.state().rows.size(), 10);
    EXPECT_DOUBLE_EQ(cubit.state().firstRowBalance, 75);
    // A voucher saved meanwhile shows only after the next load.
    money("r2", "payment_received", local(2026, 3, 12, 9), "pm-cash", {{"cash", 1}});
    // Gives a pending update the chance to arrive; the ten rows must stand even so, since the
    // report does not follow the tables by itself.
    QCoreApplication::processEvents();
    EXPECT_EQ(cubit.state().rows.size(), 10);
    cubit.loadDayAndCashBookReport(period);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 11; }));
}

}  // namespace

namespace {

// Adds an expense of 15 to the books, so that the cash ledger has a row besides the transfers. The
// base SetUp runs first because the expense is written into the data it prepares.
class CashBankLedgerTest : public BookReportTest {
protected:
    void SetUp() override {
        BookReportTest::SetUp();
        expense("e1", 15, ms(local(2026, 3, 11, 10)));
    }
    settings::PayModeRepository payModes{*database.client};
    FakeBusinessStore store;
};

TEST_F(CashBankLedgerTest, TheCashPayModeIsChosenAndEachChoiceKeepsTheOther) {
    // The constructor starts the first load itself, for the cash pay mode and the month to date,
    // so the wait below needs no load call.
    CashAndBankLedgerReportCubit cubit(ReportSources{*reports, store, kBusiness}, payModes);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == CashAndBankLedgerReportStatus::initial; }));
    // Kept to notice a pay mode added later, without fixing how many the database starts with.
    const qsizetype modes = cubit.state().payModes.size();
    EXPECT_GE(modes, 3);
    EXPECT_EQ(cubit.state().selectedPayMode.id, "pm-cash");
    EXPECT_EQ(cubit.state().period, initialReportPeriod(ReportPeriodKind::monthToDate));

    cubit.loadCashAndBankLedgerReport(period);
    // Relies on the load leaving `initial` at once; otherwise this wait would end on the rows of
    // the earlier period.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == CashAndBankLedgerReportStatus::initial; }));
    const auto& rows = cubit.state().rows;
    ASSERT_EQ(rows.size(), 3);
    // The opening row: the transfer of 100 into cash before the period; then the expense and the
    // transfer out of the period.
    EXPECT_TRUE(rows[0].isOpening);
    EXPECT_DOUBLE_EQ(rows[0].inAmount, 100);
    EXPECT_DOUBLE_EQ(rows[1].outAmount, 15);
    EXPECT_DOUBLE_EQ(rows[2].outAmount, 500);
    // 100 in, then 15 and 500 out: 100 - 515 = -415.
    EXPECT_DOUBLE_EQ(cashAndBankLedgerBalance(rows), -415);

    // Another pay mode keeps the period.
    const auto& list = cubit.state().payModes;
    const auto bank = std::find_if(list.begin(), list.end(), [](const settings::PayMode& m) { return m.id == "pm-bank"; });
    ASSERT_NE(bank, list.end());
    cubit.selectPayMode(*bank);
    // Checked without a wait: the choice changes at once, its rows follow later.
    EXPECT_EQ(cubit.state().selectedPayMode.id, "pm-bank");
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == CashAndBankLedgerReportStatus::initial; }));
    EXPECT_EQ(cubit.state().period, period);
    // The same two transfers seen from the bank: 100 out before the period and 500 in during it,
    // so -100 + 500 = 400.
    EXPECT_DOUBLE_EQ(cashAndBankLedgerBalance(cubit.state().rows), 400);
    // Another period keeps the pay mode.
    const uikit::DateRange day = customReportPeriod({local(2026, 3, 11), local(2026, 3, 11)});
    cubit.loadCashAndBankLedgerReport(day);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == CashAndBankLedgerReportStatus::initial; }));
    EXPECT_EQ(cubit.state().selectedPayMode.id, "pm-bank");

    // A change of the pay mode table goes back to the cash pay mode.
    payMode("pm-bkash", "bKash", "mobile_banking");
    ASSERT_TRUE(waitUntil([&] { return cubit.state().payModes.size() == modes + 1; }));
    EXPECT_EQ(cubit.state().selectedPayMode.id, "pm-cash");
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == CashAndBankLedgerReportStatus::initial; }));
    // Just the pay mode is reset; the single day chosen before stays.
    EXPECT_EQ(cubit.state().period, day);
}

// The opening row counts like any other, with both its sides: 40 - 10 = 30, and 30 + 25 = 55 with
// the sale. An empty list gives 0.
TEST(CashBankLedgerBalance, MoneyInMinusMoneyOutOverEveryRow) {
    EXPECT_DOUBLE_EQ(cashAndBankLedgerBalance({}), 0);
    settings::PayModeLedgerEntry opening{.transaction = "Opening Balance", .inAmount = 40, .outAmount = 10, .isOpening = true};
    settings::PayModeLedgerEntry sale{.transaction = "Sales", .inAmount = 25};
    EXPECT_DOUBLE_EQ(cashAndBankLedgerBalance({opening}), 30);
    EXPECT_DOUBLE_EQ(cashAndBankLedgerBalance({opening, sale}), 55);
}

}  // namespace
