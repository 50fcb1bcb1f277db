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

// Checks the order and then each filter alone. rows() takes the counter, the open state and the
// opening user in that order; an empty argument leaves its filter off.
TEST_F(CashRegisterReportTest, TheBusinesssRegistersOfThePeriodNewestFirstWithTheirFilters) {
    const auto all = rows();
    EXPECT_EQ(ids(all), (QStringList{"r-3", "r-2", "r-1"}));
    EXPECT_EQ(all[2].openingUserName, "Karim");
    EXPECT_EQ(all[2].counterNo, std::optional<qint64>(1));
    EXPECT_TRUE(all[1].isOpen);
    EXPECT_FALSE(all[1].closeAt.has_value());
    EXPECT_EQ(ids(rows(QString("cc-10"))), QStringList{"r-2"});
    // `true` keeps open registers and `false` closed ones, so the two results together make up the
    // full list.
    EXPECT_EQ(ids(rows({}, true)), QStringList{"r-2"});
    EXPECT_EQ(ids(rows({}, false)), (QStringList{"r-3", "r-1"}));
    EXPECT_EQ(ids(rows({}, {}, QString("u-1"))), (QStringList{"r-3", "r-1"}));
}

TEST_F(CashRegisterReportTest, EachCalculatedClosingIsTheRegisterDetailsFigure) {
    // r-1: 100 + the sales of 100 and of the book fixture's 60 - the expense of 20 (the sale after
    // its close is not its); r-2, open: 50 + 30 + 70; r-3: 0 + 40.
    const std::vector<std::pair<QString, double>> expected{{"r-3", 40}, {"r-2", 150}, {"r-1", 240}};
    const auto list = rows();
    // The loop indexes both lists by the same position, so a difference in length has to stop the
    // test first.
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(list[i].id.toStdString());
        EXPECT_EQ(list[i].id, expected[i].first);
        EXPECT_DOUBLE_EQ(list[i].calculatedClosingAmount, expected[i].second);
        // The same figure is worked out a second way, from the row's own user, opening time,
        // opening balance and closing time. For the open r-2 the closing time is empty, and the
        // two must still agree.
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
    // Openings are 100 + 50 + 0 = 150 and calculated closings 240 + 150 + 40 = 430.
    const CashRegisterReportTotals totals = cashRegisterReportTotals(state.rows);
    EXPECT_DOUBLE_EQ(totals.openingBalance, 150);
    EXPECT_DOUBLE_EQ(totals.calculatedClosingAmount, 430);
    EXPECT_DOUBLE_EQ(totals.physicalClosingBalance, 220);
    // The open register lowers the total difference by its whole calculated closing amount.
    EXPECT_DOUBLE_EQ(totals.difference, 220 - 430);
    // The difference is -210. With no rows at all it is zero, which counts as not negative.
    EXPECT_FALSE(totals.differenceNotNegative);
    EXPECT_TRUE(cashRegisterReportTotals({}).differenceNotNegative);
    struct Search {
        const char* text;
        QStringList shown;
    };
    // The search matches part of a name ("rahi"), ignores case ("KARIM") and shows all rows for an
    // empty text.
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
            deliver({{.id = "u-1", .userName = "Karim"}, {.id = "u-2", .userName = "Rahima"}});
            return core::Subscription();
        },
        store, kBusiness);
    // Both filter lists must have arrived before the first load, so that later waits depend on the
    // report alone.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().counters.size() == 3 && cubit.state().users.size() == 2; }));
    cubit.loadCashRegisterReport({.period = period, .user = RegisterReportUser{.id = "u-1", .userName = "Karim"}});
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == CashRegisterReportStatus::initial; }));
    EXPECT_EQ(cubit.state().rows.size(), 2);
    cubit.cashRegisterReportSetFilter("3");
    EXPECT_TRUE(cubit.state().searching);
    // Only the status is given here. User, period and search text must survive from the earlier
    // calls.
    cubit.loadCashRegisterReport({.statusFilter = uikit::OptionKey::closed});
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == CashRegisterReportStatus::initial; }));
    EXPECT_EQ(cubit.state().selectedUser->id, "u-1") << "a new choice keeps the others";
    EXPECT_EQ(cubit.state().searchText, "3");
    EXPECT_EQ(cubit.state().period, period);
    // Karim's closed registers are r-3 and r-1; the kept search text "3" then narrows the visible
    // rows to one.
    EXPECT_EQ(visibleRegisterRows(cubit.state()).size(), 1);
    // An absent user means "keep the choice", so removing it needs a flag of its own. The closed
    // filter still holds, which is why two rows remain and not three.
    cubit.loadCashRegisterReport({.clearUser = true});
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == CashRegisterReportStatus::initial && cubit.state().rows.size() == 2; }));
    EXPECT_FALSE(cubit.state().selectedUser.has_value());
}

}  // namespace
