// The daily transaction, cash and bank accounts and mobile banking reports over the small shop of
// the book reports, with its vouchers: a sale with two money rows, a sale of a missing customer, a
// due collection and a party payment (through bKash), an expense, other income at the period's
// last moment, owner cash out and transfers.
#include "reports/state/cash_bank_accounts_cubit.h"
#include "reports/state/daily_transaction_report_cubit.h"
#include "reports/state/mobile_banking_cubit.h"

#include "book_report_fixture.h"

#include <gtest/gtest.h>

using namespace reports;
using namespace report_test;
using testing_support::waitUntil;

namespace {

// Runs the three money reports over the vouchers of the base fixture. Tests that need more add
// rows to the local database themselves, including the money rows that the reports read beside the
// vouchers.
class DailyTransactionTest : public CashReportsTest {
protected:
    QList<DailyTransactionRow> daily(const uikit::DateRange& p) {
        const PeriodBounds b = periodBounds(p);
        // An optional is needed because an empty list is a valid answer, as for a period without
        // vouchers. The watch stays in a local so it lives until the answer arrives.
        std::optional<QList<DailyTransactionRow>> rows;
        // The query takes the end of the period before its start.
        auto watch = watchDailyTransactionRows(*reports, b.end, b.start, kBusiness,
                                               [&](const QList<DailyTransactionRow>& r) { rows = r; });
        EXPECT_TRUE(waitUntil([&] { return rows.has_value(); }));
        return rows.value_or(QList<DailyTransactionRow>{});
    }
};

TEST_F(DailyTransactionTest, EveryVoucherOfThePeriodByDateWithItsMoneyInAndOut) {
    struct Line {
        const char* id;
        const char* transaction;
        const char* party;
        double amount, in, out;
    };
    // The order is part of the expectation, since rows are compared by index. The sale appears
    // twice because it has two money rows, each repeating the amount of 100 and the 60 received. A
    // transfer between the shop's own accounts shows the same 500 as money in and out.
    const std::vector<Line> expected{
        {"co1", "Cash Out", "", 10, 0, 10},
        {"s1", "Sales", "Karim", 100, 60, 0},
        {"s1", "Sales", "Karim", 100, 60, 0},
        {"r1", "Party Due Receive", "Karim", 30, 30, 0},
        {"e1", "Expense (Rent)", "", 15, 0, 15},
        {"t1", "Cash to Bank", "", 500, 500, 500},
        {"pp1", "Party Payment", "Karim", 40, 0, 40},
        {"o1", "Other Income (Commission)", "", 25, 25, 0},
    };
    const QList<DailyTransactionRow> rows = daily(period);
    // The size is asserted before the loop so that a short answer stops the test instead of
    // indexing past the end.
    ASSERT_EQ(rows.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        // Adds the row's index to failure messages, which otherwise would not tell which voucher
        // differs.
        SCOPED_TRACE(i);
        const DailyTransactionRow& r = rows[qsizetype(i)];
        EXPECT_EQ(r.id, expected[i].id);
        EXPECT_EQ(r.transaction, expected[i].transaction);
        EXPECT_EQ(r.partyName, expected[i].party);
        EXPECT_DOUBLE_EQ(r.amount, expected[i].amount);
        EXPECT_DOUBLE_EQ(r.moneyIn, expected[i].in);
        EXPECT_DOUBLE_EQ(r.moneyOut, expected[i].out);
    }
    EXPECT_EQ(rows.last().date, ms(local(2026, 3, 12, 23, 59, 59, 999))) << "the period's last moment is in it";
    // A period before the first voucher must give an empty list.
    EXPECT_TRUE(daily(customReportPeriod({local(2026, 3, 1), local(2026, 3, 2)})).isEmpty());
}

TEST_F(DailyTransactionTest, TheStateShowsTheBusinessAtOnceAndNewVouchersOnlyAfterANewLoad) {
    FakeBusinessStore store;
    DailyTransactionReportCubit cubit(ReportSources{*reports, store, kBusiness});
    // The cubit is loading from construction, before any period has been asked for.
    EXPECT_EQ(cubit.state().status, DailyTransactionStatus::loading);
    cubit.loadDailyTransactionReport(period);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 8; }));
    EXPECT_EQ(cubit.state().status, DailyTransactionStatus::initial);
    // The business details arrive separately from the rows, so they get their own wait.
    ASSERT_TRUE(waitUntil([&] { return !cubit.state().business.businessName.isEmpty(); }));
    // The new voucher needs both its cash out row and the money row below. Its date lies inside
    // the loaded period, so only the lack of a new load can keep it out of the list.
    database.download("transaction_cash_out", "co2",
                      QJsonObject{{"date", double(ms(local(2026, 3, 12)))}, {"amount", 5}, {"business_id", kBusiness}});
    money("co2", "cash_out", local(2026, 3, 12), "pm-cash", {{"cash", 5}});
    // Gives a pending delivery the chance to run; without this the unchanged count of 8 would
    // prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(cubit.state().rows.size(), 8);
    cubit.loadDailyTransactionReport(period);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 9; }));
}

TEST_F(DailyTransactionTest, EachPayModesBalanceStrictlyBeforeTheDateWithItsOpening) {
    // The bank's opening balance of 1000, counted by its money row's type.
    database.download("mst_tbl_payment_mode", "pm-bank",
                      QJsonObject{{"name", "Bank"}, {"content_key", "bank"}, {"is_global", 1}, {"opening_balance", 1000},
                                  {"created_by", "system"}, {"created_at", 1}});
    // This row carries no amount: the 1000 comes from the pay mode's opening_balance, and the row
    // supplies type and date. Its date of 1 lies before every date asked for below.
    database.download("transaction", "tr-open-bank",
                      QJsonObject{{"transaction_type_id", "tt-cash_in"}, {"transaction_date", 1},
                                  {"reference_no", "pm-bank"}, {"business_id", kBusiness}});
    const auto balances = [&](const QDateTime& at) {
        std::optional<QList<CashAndBankAccountsRow>> rows;
        auto watch = watchCashAndBankAccountsRows(*reports, ms(at), kBusiness,
                                                  [&](const QList<CashAndBankAccountsRow>& r) { rows = r; });
        EXPECT_TRUE(waitUntil([&] { return rows.has_value(); }));
        return rows.value_or(QList<CashAndBankAccountsRow>{});
    };
    // Cash: the sale's 60 once per money row (two), the due collection 30 and the 100 moved in; out
    // the expense 15, the owner's cash out 10 and the 500 moved to the bank. Other income at the
    // period's last moment is after the date.
    const QList<CashAndBankAccountsRow> rows = balances(local(2026, 3, 12));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].paymentMode, "Bank");
    // The opening 1000 plus 500 moved in from cash, less 100 moved out to it.
    EXPECT_DOUBLE_EQ(rows[0].balance, 1400);
    EXPECT_EQ(rows[1].paymentMode, "Cash");
    EXPECT_EQ(rows[1].contentKey, std::optional<QString>("cash"));
    // 60 + 60 + 30 + 100 coming in, less 15 + 10 + 500 going out.
    EXPECT_DOUBLE_EQ(rows[1].balance, -275);
    EXPECT_EQ(rows[2].paymentMode, "bKash");
    EXPECT_DOUBLE_EQ(rows[2].balance, -40);
    // The total is signed, so overdrawn accounts reduce it: 1400 - 275 - 40.
    EXPECT_DOUBLE_EQ(cashAndBankAccountsTotal(rows), 1085);
    // A movement stamped exactly at the date is not counted; the millisecond after it is.
    EXPECT_DOUBLE_EQ(balances(local(2026, 3, 11, 9))[1].balance, -275 - 30 + 15 + 500);
    // At 9:00 exactly the cash balance is 210, because the collection of 30 stamped at that moment
    // is not yet in it; one millisecond later it is 240. The expense and the transfer to the bank
    // come later, so both are added back in either case.
    EXPECT_DOUBLE_EQ(balances(local(2026, 3, 11, 9, 0, 0, 1))[1].balance, -275 + 15 + 500);

    FakeBusinessStore store;
    // No load is called here: the cubit fetches its first balances on its own when it is
    // constructed.
    CashAndBankAccountsCubit cubit(ReportSources{*reports, store, kBusiness});
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == CashAndBankAccountsReportStatus::initial; }));
    // The exact match needs a clock that stands still between the cubit's reading and this one.
    EXPECT_EQ(cubit.state().date(), uikit::nowDateTime()) << "at first the moment of opening";
    cubit.loadCashAndBankAccounts(reportAtDate(local(2026, 3, 11)).to);
    ASSERT_TRUE(waitUntil([&] {
        return cubit.state().status == CashAndBankAccountsReportStatus::initial && cubit.state().rows.size() == 3;
    }));
    // A chosen day is taken up to its last moment, so that day's movements count, unlike the
    // midnight used with the query above.
    EXPECT_EQ(cubit.state().date(), uikit::endOfDay(local(2026, 3, 11)));
}

TEST_F(DailyTransactionTest, MobileBankingListsWhatWentThroughAMobileAccount) {
    // The sale's bKash pay mode is held on the sales row, while the money row below refers to the
    // sale by s3 without naming a mode.
    database.download("sales", "s3",
                      QJsonObject{{"invoice_date", double(ms(local(2026, 3, 11, 13)))}, {"customer_id", "cu-1"},
                                  {"invoice_no", "INV-3"}, {"total_invoice_amount", 250}, {"total_paid", 250},
                                  {"payment_mode_id", "pm-bkash"}, {"business_id", kBusiness}});
    QJsonObject saleMoney{{"transaction_type_id", "tt-sale"}, {"transaction_date", double(ms(local(2026, 3, 11, 13)))},
                          {"reference_no", "s3"}, {"customer_id", "cu-1"}, {"total_amount", 250},
                          {"business_id", kBusiness}};
    database.download("transaction", "tr-s3", saleMoney);
    // The transfer gets a money row of its own under the same reference. It has neither party nor
    // invoice number, which the checks on the last row rely on.
    transfer("t2", local(2026, 3, 12, 8), "pm-cash", "pm-bkash", 70);
    database.download("transaction", "tr-t2",
                      QJsonObject{{"transaction_type_id", "tt-fund_transfer"},
                                  {"transaction_date", double(ms(local(2026, 3, 12, 8)))}, {"reference_no", "t2"},
                                  {"total_amount", 70}, {"business_id", kBusiness}});
    // The party payment's money row names its party.
    database.download("transaction", "tr-pp1",
                      QJsonObject{{"transaction_type_id", "tt-party_payment"},
                                  {"transaction_date", double(ms(local(2026, 3, 11, 12)))}, {"reference_no", "pp1"},
                                  {"supplier_id", "cu-1"}, {"total_amount", 40}, {"business_id", kBusiness}});

    const PeriodBounds b = periodBounds(period);
    std::optional<QList<MobileBankingRow>> rows;
    auto watch = watchMobileBankingRows(*reports, b.end, b.start, kBusiness,
                                        [&](const QList<MobileBankingRow>& r) { rows = r; });
    ASSERT_TRUE(waitUntil([&] { return rows.has_value(); }));
    ASSERT_EQ(rows->size(), 3) << "the cash sale and the rest are not listed";
    // The rows come by date: the payment at 12:00 on the 11th, the sale at 13:00, the transfer on
    // the 12th.
    const MobileBankingRow& payment = (*rows)[0];
    EXPECT_EQ(payment.invoiceNo, "PP-1");
    EXPECT_EQ(payment.partyName, std::optional<QString>("Karim"));
    EXPECT_EQ(payment.phone, std::optional<QString>("01711111111"));
    EXPECT_EQ(payment.paymentMode, "bKash");
    // The trailing space belongs to the expected text; trimming it in the report would fail this
    // comparison.
    EXPECT_EQ(mobileBankingTypeText(payment), "Party Payment ");
    const MobileBankingRow& sale = (*rows)[1];
    EXPECT_EQ(sale.invoiceNo, "INV-3");
    EXPECT_DOUBLE_EQ(sale.totalAmount, 250);
    const MobileBankingRow& moved = (*rows)[2];
    EXPECT_EQ(mobileBankingTypeText(moved), "Fund Transfer from Cash");
    // For a transfer the invoice number is an empty string while the party is absent altogether,
    // so callers have to handle the two differently.
    EXPECT_EQ(moved.invoiceNo, "");
    EXPECT_FALSE(moved.partyName.has_value());
    // Amounts are added whatever their direction: 40 paid out, 250 received and 70 moved in. The
    // figure is a turnover, not the account's balance.
    EXPECT_DOUBLE_EQ(mobileBankingTotal(*rows), 360);
}

}  // namespace
