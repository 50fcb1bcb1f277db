// The daily transaction report over the small shop of the book reports, with its vouchers: a sale
// with two money rows, a sale of a missing customer, a due collection and a party payment, an
// expense, other income at the period's last moment, owner cash out and a transfer.
#include "reports/state/daily_transaction_report_cubit.h"

#include "book_report_fixture.h"

#include <gtest/gtest.h>

using namespace reports;
using namespace report_test;
using testing_support::waitUntil;

namespace {

class DailyTransactionTest : public BookReportTest {
protected:
    void SetUp() override {
        BookReportTest::SetUp();
        database.download("parties", "cu-1", QJsonObject{{"name", "Karim"}, {"business_id", kBusiness}});
        database.download("sales", "s1",
                          QJsonObject{{"invoice_date", double(ms(local(2026, 3, 10, 9)))}, {"customer_id", "cu-1"},
                                      {"total_invoice_amount", 100}, {"total_paid", 60}, {"business_id", kBusiness}});
        money("s1", "sale", local(2026, 3, 10, 9), "pm-cash", {{"cash", 0}});  // a second money row of s1
        database.download("transaction", "tr-s1-second",
                          QJsonObject{{"transaction_type_id", "tt-sale"}, {"transaction_date", double(ms(local(2026, 3, 10, 9)))},
                                      {"reference_no", "s1"}, {"business_id", kBusiness}});
        database.download("sales", "s2",
                          QJsonObject{{"invoice_date", double(ms(local(2026, 3, 10, 10)))}, {"customer_id", "cu-gone"},
                                      {"total_invoice_amount", 80}, {"total_paid", 0}, {"business_id", kBusiness}});
        database.download("party_receive_payments", "r1",
                          QJsonObject{{"invoice_date", double(ms(local(2026, 3, 11, 9)))}, {"party_id", "cu-1"},
                                      {"payment_type", 1}, {"amount", 30}, {"business_id", kBusiness}});
        database.download("party_receive_payments", "pp1",
                          QJsonObject{{"invoice_date", double(ms(local(2026, 3, 11, 12)))}, {"party_id", "cu-1"},
                                      {"payment_type", 0}, {"amount", 40}, {"business_id", kBusiness}});
        money("pp1", "party_payment", local(2026, 3, 11, 12), "pm-cash", {{"cash", 40}});
        expense("e1", 15, ms(local(2026, 3, 11, 10)));
        database.download("others_income_types", "ot-1", QJsonObject{{"name", "Commission"}, {"business_id", kBusiness}});
        database.download("others_income", "o1",
                          QJsonObject{{"date", double(ms(local(2026, 3, 12, 23, 59, 59, 999)))}, {"amount", 25},
                                      {"others_income_type_id", "ot-1"}, {"business_id", kBusiness}});
        database.download("transaction_cash_out", "co1",
                          QJsonObject{{"date", double(ms(local(2026, 3, 10)))}, {"amount", 10}, {"business_id", kBusiness}});
        // Another business's sale of the same customer id in the period.
        database.download("sales", "sx",
                          QJsonObject{{"invoice_date", double(ms(local(2026, 3, 11, 12)))}, {"customer_id", "cu-1"},
                                      {"total_invoice_amount", 999}, {"total_paid", 999}, {"business_id", "b-2"}});
    }

    QList<DailyTransactionRow> daily(const uikit::DateRange& p) {
        const PeriodBounds b = periodBounds(p);
        std::optional<QList<DailyTransactionRow>> rows;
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
    ASSERT_EQ(rows.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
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
    EXPECT_TRUE(daily(customReportPeriod({local(2026, 3, 1), local(2026, 3, 2)})).isEmpty());
}

TEST_F(DailyTransactionTest, TheStateShowsTheBusinessAtOnceAndNewVouchersOnlyAfterANewLoad) {
    FakeBusinessStore store;
    DailyTransactionReportCubit cubit(*reports, store, kBusiness);
    EXPECT_EQ(cubit.state().status, DailyTransactionStatus::loading);
    cubit.loadDailyTransactionReport(period);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 8; }));
    EXPECT_EQ(cubit.state().status, DailyTransactionStatus::initial);
    ASSERT_TRUE(waitUntil([&] { return !cubit.state().business.businessName.isEmpty(); }));
    database.download("transaction_cash_out", "co2",
                      QJsonObject{{"date", double(ms(local(2026, 3, 12)))}, {"amount", 5}, {"business_id", kBusiness}});
    money("co2", "cash_out", local(2026, 3, 12), "pm-cash", {{"cash", 5}});
    QCoreApplication::processEvents();
    EXPECT_EQ(cubit.state().rows.size(), 8);
    cubit.loadDailyTransactionReport(period);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 9; }));
}

}  // namespace
