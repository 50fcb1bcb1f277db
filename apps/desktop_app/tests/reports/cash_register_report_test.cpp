// The cash register report over registers written as the server sends them: its filters, the
// search, the totals, and each row's calculated closing amount equal to the register details'.
#include "reports/state/cash_register_report_cubit.h"

#include "book_report_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace reports;
using namespace report_test;
using testing_support::waitUntil;

namespace {

class CashRegisterReportTest : public BookReportTest {
protected:
    void SetUp() override {
        BookReportTest::SetUp();
        for (const auto& [id, name] : {std::pair{"u-1", "Karim"}, std::pair{"u-2", "Rahima"}})
            database.download("users", id, QJsonObject{{"user_name", name}, {"user_phone", "017"}});
        for (const auto& [id, no] : {std::pair{"cc-1", 1}, std::pair{"cc-10", 10}, std::pair{"cc-3", 3}})
            database.download("cash_counter", id,
                              QJsonObject{{"counter_no", no}, {"business_id", kBusiness}, {"created_by", "u-1"},
                                          {"created_at", 1}});
        // Karim at counter 1 on 10 March, closed with 60 short; Rahima at counter 10 on 11 March,
        // still open; Karim at counter 3 on 12 March, closed exactly.
        reg("r-1", "cc-1", "u-1", local(2026, 3, 10, 8), local(2026, 3, 10, 20), 100, 180);
        reg("r-2", "cc-10", "u-2", local(2026, 3, 11, 8), std::nullopt, 50, 0);
        reg("r-3", "cc-3", "u-1", local(2026, 3, 12, 8), local(2026, 3, 12, 20), 0, 40);
        // Not listed: opened before the period, deleted, at a missing counter, another business's.
        reg("r-old", "cc-1", "u-1", local(2026, 3, 9, 20), local(2026, 3, 10, 9), 0, 0);
        reg("r-deleted", "cc-1", "u-1", local(2026, 3, 11, 9), local(2026, 3, 11, 10), 0, 0, true);
        reg("r-nocounter", "cc-gone", "u-1", local(2026, 3, 11, 9), local(2026, 3, 11, 10), 0, 0);
        reg("r-other", "cc-1", "u-1", local(2026, 3, 11, 9), local(2026, 3, 11, 10), 0, 0, false, "b-2");
        // The users' cash money rows inside and outside their registers' times.
        cashRow("m-1", "sale", "u-1", local(2026, 3, 10, 9), 100);
        cashRow("m-2", "expense", "u-1", local(2026, 3, 10, 10), 20);
        cashRow("m-3", "sale", "u-1", local(2026, 3, 10, 21), 999);   // after r-1 closed
        cashRow("m-4", "payment_received", "u-2", local(2026, 3, 11, 9), 30);
        cashRow("m-5", "sale", "u-2", local(2026, 3, 13, 9), 70);      // r-2 is still open: counted
        cashRow("m-6", "sale", "u-1", local(2026, 3, 12, 9), 40);
    }
    void reg(const QString& id, const QString& counter, const QString& user, const QDateTime& open,
             std::optional<QDateTime> close, double opening, double closing, bool deleted = false,
             const QString& business = kBusiness) {
        QJsonObject row{{"cash_counter_id", counter}, {"created_by", user}, {"updated_by", user},
                        {"open_at", double(ms(open))}, {"opening_balance", opening}, {"business_id", business},
                        {"status", close ? 0 : 1}, {"created_at", 1}};
        if (close) {
            row.insert("close_at", double(ms(*close)));
            row.insert("closing_balance", closing);
        }
        if (deleted) row.insert("deleted_at", 5);
        database.download("cash_register", id, row);
    }
    void cashRow(const QString& id, const QString& kind, const QString& user, const QDateTime& at, double cash) {
        database.download("transaction", id,
                          QJsonObject{{"transaction_type_id", "tt-" + kind}, {"transaction_date", double(ms(at))},
                                      {"payment_mode_id", "pm-cash"}, {"cash", cash}, {"created_by", user},
                                      {"business_id", kBusiness}, {"created_at", 1}});
    }
    std::vector<cash::CashRegisterReportRow> rows(std::optional<QString> counter = {}, std::optional<bool> open = {},
                                                  std::optional<QString> user = {}) {
        const PeriodBounds b = periodBounds(period);
        std::optional<std::vector<cash::CashRegisterReportRow>> got;
        auto watch = registers.watchCashRegisterReportRows(
            kBusiness, counter, b.end, b.start, open, user,
            [&](const std::vector<cash::CashRegisterReportRow>& r) { got = r; });
        EXPECT_TRUE(waitUntil([&] { return got.has_value(); }));
        return got.value_or(std::vector<cash::CashRegisterReportRow>{});
    }
    static QStringList ids(const std::vector<cash::CashRegisterReportRow>& list) {
        QStringList out;
        for (const auto& r : list) out << r.id;
        return out;
    }

    cash::CashRegisterRepository registers{*database.client};
    cash::CashCounterRepository counters{*database.client};
};

TEST_F(CashRegisterReportTest, TheBusinesssRegistersOfThePeriodNewestFirstWithTheirFilters) {
    const auto all = rows();
    EXPECT_EQ(ids(all), (QStringList{"r-3", "r-2", "r-1"}));
    EXPECT_EQ(all[2].openingUserName, "Karim");
    EXPECT_EQ(all[2].counterNo, std::optional<qint64>(1));
    EXPECT_TRUE(all[1].isOpen);
    EXPECT_FALSE(all[1].closeAt.has_value());
    EXPECT_EQ(ids(rows(QString("cc-10"))), QStringList{"r-2"});
    EXPECT_EQ(ids(rows({}, true)), QStringList{"r-2"});
    EXPECT_EQ(ids(rows({}, false)), (QStringList{"r-3", "r-1"}));
    EXPECT_EQ(ids(rows({}, {}, QString("u-1"))), (QStringList{"r-3", "r-1"}));
}

TEST_F(CashRegisterReportTest, EachCalculatedClosingIsTheRegisterDetailsFigure) {
    // r-1: 100 + the sales of 100 and of the book fixture's 60 - the expense of 20 (the sale after
    // its close is not its); r-2, open: 50 + 30 + 70; r-3: 0 + 40.
    const std::vector<std::pair<QString, double>> expected{{"r-3", 40}, {"r-2", 150}, {"r-1", 240}};
    const auto list = rows();
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(list[i].id.toStdString());
        EXPECT_EQ(list[i].id, expected[i].first);
        EXPECT_DOUBLE_EQ(list[i].calculatedClosingAmount, expected[i].second);
        const auto details = registers.readRegisterTotals(kBusiness, list[i].openingUserId, list[i].openAt,
                                                          list[i].openingBalance, list[i].closeAt);
        ASSERT_TRUE(details.ok());
        EXPECT_DOUBLE_EQ(list[i].calculatedClosingAmount, details.value().calculatedClosingAmount);
    }
}

TEST_F(CashRegisterReportTest, TheSearchTheTotalsAndTheStateKeepTheirChoices) {
    CashRegisterReportState state;
    const auto list = rows();
    state.rows = QList<cash::CashRegisterReportRow>(list.begin(), list.end());
    const CashRegisterReportTotals totals = cashRegisterReportTotals(state.rows);
    EXPECT_DOUBLE_EQ(totals.openingBalance, 150);
    EXPECT_DOUBLE_EQ(totals.calculatedClosingAmount, 430);
    EXPECT_DOUBLE_EQ(totals.physicalClosingBalance, 220);
    // The open register lowers the total difference by its whole calculated closing amount.
    EXPECT_DOUBLE_EQ(totals.difference, 220 - 430);
    EXPECT_FALSE(totals.differenceNotNegative);
    EXPECT_TRUE(cashRegisterReportTotals({}).differenceNotNegative);
    struct Search {
        const char* text;
        QStringList shown;
    };
    for (const Search& s : {Search{"1", {"r-2", "r-1"}}, Search{"rahi", {"r-2"}}, Search{"KARIM", {"r-3", "r-1"}},
                            Search{"", {"r-3", "r-2", "r-1"}}}) {
        state.searchText = QString::fromUtf8(s.text);
        QStringList shown;
        for (const auto& r : visibleRegisterRows(state)) shown << r.id;
        EXPECT_EQ(shown, s.shown) << s.text;
    }

    FakeBusinessStore store;
    CashRegisterReportCubit cubit(
        registers, counters,
        [](const QString&, std::function<void(const QList<RegisterReportUser>&)> deliver) {
            deliver({{"u-1", "Karim"}, {"u-2", "Rahima"}});
            return core::Subscription();
        },
        store, kBusiness);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().counters.size() == 3 && cubit.state().users.size() == 2; }));
    cubit.loadCashRegisterReport({.period = period, .user = RegisterReportUser{"u-1", "Karim"}});
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == CashRegisterReportStatus::initial; }));
    EXPECT_EQ(cubit.state().rows.size(), 2);
    cubit.cashRegisterReportSetFilter("3");
    EXPECT_TRUE(cubit.state().searching);
    cubit.loadCashRegisterReport({.statusFilter = uikit::OptionKey::closed});
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == CashRegisterReportStatus::initial; }));
    EXPECT_EQ(cubit.state().selectedUser->id, "u-1") << "a new choice keeps the others";
    EXPECT_EQ(cubit.state().searchText, "3");
    EXPECT_EQ(cubit.state().period, period);
    EXPECT_EQ(visibleRegisterRows(cubit.state()).size(), 1);
    cubit.loadCashRegisterReport({.clearUser = true});
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == CashRegisterReportStatus::initial && cubit.state().rows.size() == 2; }));
    EXPECT_FALSE(cubit.state().selectedUser.has_value());
}

}  // namespace
