// The dashboard's figures and lists from rows as the server sends them (and reminders written by
// their repository), through the real repositories and the real state object; a counting layer
// over the real queries shows which subscriptions a change of period or scope replaces.
#include "dashboard/state/dashboard_cubit.h"

#include "database/engine/stock_figures.h"
#include "database/schema/sync_schema.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>

using namespace dashboard;
using testing_support::waitUntil;

namespace {

// Each dashboard opened below belongs to kBusiness. Rows written under kOther are there to be left
// out: if one reached a figure or a list, the expected value next to it would no longer match.
const QString kBusiness = QStringLiteral("b-1");
const QString kOther = QStringLiteral("b-2");
// Milliseconds, the unit of the epoch values these are added to; a day comes to 86,400,000.
constexpr qint64 kHour = 3'600'000;
constexpr qint64 kDay = 24 * kHour;
// 2026-03-10 20:00 UTC: already 2026-03-11 in Dhaka (UTC+6), so a local-midnight window differs.
const qint64 kNow = QDateTime(QDate(2026, 3, 10), QTime(20, 0), QTimeZone::utc()).toMSecsSinceEpoch();
// Start of the UTC day that holds kNow, 20 hours before it. Midnight in Dhaka for the same instant
// is 18:00 UTC on 10 March, 18 hours later than this, so a window counted from local midnight
// would lose a batch stamped exactly here.
const qint64 kUtcMidnight = QDateTime(QDate(2026, 3, 10), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();

// Counts the starts and deliveries of each query, passing everything on to the real ones.
class CountingQueries final : public DashboardQueries {
public:
    // Keeps only a reference, so the wrapped queries must outlive this object; the fixture
    // declares them just before it.
    explicit CountingQueries(DashboardQueries& inner) : inner_(inner) {}
    // A slot that was never touched has no entry. Reading with [] adds it as 0, while at() throws,
    // so the tests use at() only for slots that have already started.
    std::map<DashboardCubit::Slot, int> starts;
    std::map<DashboardCubit::Slot, int> deliveries;
    std::map<DashboardCubit::Slot, int> failures;

    // Wraps a data callback for one slot. The start is counted while the wrapper is being built,
    // before the real query is called, so an override must call this exactly once per
    // subscription. The delivery is counted before the value is passed on, and therefore also when
    // the receiver ignores it. The returned callback holds `this`: it must not run after this
    // object is gone.
    template <typename T>
    Deliver<T> counted(DashboardCubit::Slot slot, Deliver<T> onData) {
        ++starts[slot];
        return [this, slot, onData = std::move(onData)](const T& value) {
            ++deliveries[slot];
            onData(value);
        };
    }
    // Fails the running test at once through ADD_FAILURE, so no test has to check for query errors
    // itself, and then passes the error on if a handler was given. It leaves `starts` alone
    // because counted() has already counted the same subscription.
    ErrorCallback countedError(DashboardCubit::Slot slot, ErrorCallback onError) {
        return [this, slot, onError = std::move(onError)](const QString& error) {
            ++failures[slot];
            ADD_FAILURE() << "query failed: " << error.toStdString();
            if (onError) onError(error);
        };
    }

    using S = DashboardCubit::Slot;
    WatchSubscription watchCashFlowSummary(const QString& b, qint64 s, qint64 e, Deliver<cash::CashInHandSummary> d,
                                           ErrorCallback f) override {
        return inner_.watchCashFlowSummary(b, s, e, counted(S::cashFlowSummary, d), countedError(S::cashFlowSummary, f));
    }
    WatchSubscription watchCashInHandSummary(const QString& b, Deliver<double> d, ErrorCallback f) override {
        return inner_.watchCashInHandSummary(b, counted(S::cashInHand, d), countedError(S::cashInHand, f));
    }
    WatchSubscription watchSalesPurchaseGraph(const QString& b, qint64 s, qint64 e,
                                              Deliver<QList<dashboard::SalesPurchaseGraphPoint>> d,
                                              ErrorCallback f) override {
        return inner_.watchSalesPurchaseGraph(b, s, e, counted(S::graph, d), countedError(S::graph, f));
    }
    WatchSubscription watchReceivablePayable(const QString& b, Deliver<dashboard::ReceivablePayable> d,
                                             ErrorCallback f) override {
        return inner_.watchReceivablePayable(b, counted(S::receivablePayable, d), countedError(S::receivablePayable, f));
    }
    WatchSubscription watchBankBalanceSummary(const QString& b, Deliver<dashboard::BankBalanceSummary> d,
                                              ErrorCallback f) override {
        return inner_.watchBankBalanceSummary(b, counted(S::bankBalances, d), countedError(S::bankBalances, f));
    }
    WatchSubscription watchStockSummaryTotals(const QString& b, Deliver<dashboard::StockSummaryTotals> d,
                                              ErrorCallback f) override {
        return inner_.watchStockSummaryTotals(b, counted(S::stockSummary, d), countedError(S::stockSummary, f));
    }
    WatchSubscription watchLowStockItems(const QString& b, bool low, bool nonZero, int limit,
                                         Deliver<QList<stock::StockListItem>> d, ErrorCallback f) override {
        // One query serves two lists, and only the `low` flag tells them apart. With a single slot
        // for both, an answer for one list would pass as an answer for the other when
        // openDashboard() waits for each slot.
        const S slot = low ? S::lowStockItems : S::stockItems;
        return inner_.watchLowStockItems(b, low, nonZero, limit, counted(slot, d), countedError(slot, f));
    }
    WatchSubscription watchExpiringBatches(const QString& b, std::optional<int> days, qint64 now,
                                           Deliver<QList<dashboard::ExpiringBatch>> d, ErrorCallback f) override {
        // Noted before the call is passed on, so a test can check the window that was asked for
        // separately from the rows that came back.
        lastExpiryDays = days;
        return inner_.watchExpiringBatches(b, days, now, counted(S::expiringBatches, d),
                                           countedError(S::expiringBatches, f));
    }
    WatchSubscription watchTopSellingProducts(const QString& b, Deliver<QList<dashboard::TopSellingProduct>> d,
                                              ErrorCallback f) override {
        return inner_.watchTopSellingProducts(b, counted(S::topSellingProducts, d),
                                              countedError(S::topSellingProducts, f));
    }
    WatchSubscription watchUpcomingReminders(const QString& b, qint64 now, Deliver<std::vector<messages::Reminder>> d,
                                             ErrorCallback f) override {
        return inner_.watchUpcomingReminders(b, now, counted(S::upcomingReminders, d),
                                             countedError(S::upcomingReminders, f));
    }
    // Empty until the first expiry subscription, and empty again if a later one names no number of
    // days. Only the latest request is kept.
    std::optional<int> lastExpiryDays;

private:
    DashboardQueries& inner_;
};

// The eleven queries.
const std::vector<DashboardCubit::Slot> kWatchedSlots{
    DashboardCubit::Slot::cashFlowSummary, DashboardCubit::Slot::cashInHand,        DashboardCubit::Slot::receivablePayable,
    DashboardCubit::Slot::bankBalances,    DashboardCubit::Slot::stockSummary,      DashboardCubit::Slot::stockItems,
    DashboardCubit::Slot::lowStockItems,   DashboardCubit::Slot::expiringBatches,   DashboardCubit::Slot::topSellingProducts,
    DashboardCubit::Slot::upcomingReminders, DashboardCubit::Slot::graph};

// Real repositories over a database of the test's own, with the counting layer between them and
// the state object. googletest builds a new fixture for each test, so rows and counts never carry
// over from one test to the next.
class DashboardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Dhaka's day begins six hours before UTC's: the expiry window must follow UTC.
        qputenv("TZ", "Asia/Dhaka");
        // Makes the C library read TZ again, so it has to follow qputenv. Both run before the
        // first fixture exists, and so before any database or dashboard is built.
        tzset();
    }

    // The order of these members matters. Each one takes a reference to those above it, and C++
    // builds them from top to bottom and destroys them in reverse. A dashboard made in a test body
    // is a local there, so it is gone before the queries it subscribed to.
    testing_support::TempAppDatabase database;
    database::engine::DatabaseClient& client = *database.client;
    cash::CashFigureRepository figures{client};
    dashboard::DashboardFigureRepository dashboardFigures{client};
    stock::StockListRepository stockList{client};
    messages::ReminderRepository reminders{client};
    RepositoryDashboardQueries real{figures, dashboardFigures, stockList, reminders};
    CountingQueries queries{real};

    // Rows written before this call are part of the first answers; rows written after it have to
    // arrive through the running subscriptions. The clock is fixed at kNow, so windows counted
    // from it do not depend on the day the test runs.
    std::unique_ptr<DashboardCubit> openDashboard() {
        auto cubit = std::make_unique<DashboardCubit>(kBusiness, queries, [] { return kNow; });
        EXPECT_TRUE(waitUntil([&] {
            // Indexing adds a missing slot as 0, so a query that has not answered keeps the wait
            // going. A timeout is reported with EXPECT because ASSERT cannot be used in a function
            // that returns a value; the test then goes on with the dashboard as it is.
            for (auto slot : kWatchedSlots)
                if (queries.deliveries[slot] == 0) return false;
            return true;
        })) << "every query answers";
        return cubit;
    }
    // Waits until the running queries have answered and their answers are delivered.
    void settle() {
        // For tests that expect nothing to happen, where there is no condition to wait for. The
        // workers finish first, then the event loop hands over what they queued. A handler that
        // runs there may set off another query, hence the second round. Each processEvents call is
        // limited to 20 ms.
        client.waitForWorkers();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        client.waitForWorkers();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Writes one row as a download from the server, filling in the columns the tests seldom care
    // about. A business_id already in `data` wins over the parameter, and a created_at given by
    // the caller is kept, which the stock total test needs to put its layers in order. created_by
    // is always overwritten.
    void row(const QString& table, const QString& id, QJsonObject data, const QString& business = kBusiness) {
        if (!data.contains("business_id")) data.insert("business_id", business);
        data.insert("created_by", "u-1");
        if (!data.contains("created_at")) data.insert("created_at", 1);
        database.download(table, id, data);
    }
    // Rows from money() name one of these types by id, as in "tt-sale" for "sale", so the tests
    // that use money() call this first.
    void types() {
        testing_support::downloadTransactionTypes(
            *database.db,
            {"sale", "purchase", "purchase_return", "payment_received", "party_payment", "expense", "bank_opening"});
    }
    // A transaction dated one day before the fixed clock. The type and date are set last and
    // replace any given in `amounts`; the other columns, such as the party, the reference and the
    // sums, come from the caller.
    void money(const QString& id, const QString& typeId, QJsonObject amounts, const QString& business = kBusiness) {
        amounts.insert("transaction_type_id", typeId);
        amounts.insert("transaction_date", kNow - kDay);
        row("transaction", id, amounts, business);
    }
    // Points at the category "cat-1" and the unit "unit-1", which catalogue() writes. The purchase
    // price matters only where opening stock is valued; elsewhere it stays 0.
    void product(const QString& id, const QString& name, double purchasePrice = 0, const QString& business = kBusiness) {
        row("products", id,
            QJsonObject{{"name", name}, {"barcode", id}, {"category_id", "cat-1"}, {"unit_id", "unit-1"},
                        {"purchase_price", purchasePrice}, {"is_batch_wise", 0}, {"is_manage_stock", 1},
                        {"is_serialized", 0}},
            business);
    }
    // The ids must match those in product(), and the names "Grocery" and "Piece" come back in the
    // results that the best seller and expiry tests compare.
    void catalogue() {
        row("product_categories", "cat-1", QJsonObject{{"name", "Grocery"}});
        row("mst_tbl_units", "unit-1", QJsonObject{{"name", "Piece"}, {"short_name", "pc"}});
    }
};

TEST_F(DashboardTest, AnEmptyFileGivesZerosAndEmptyLists) {
    const auto cubit = openDashboard();
    // openDashboard() has waited for an answer in each slot, so the zeros and empty lists below
    // are what the queries gave for an empty database and not merely fields that nobody has filled
    // yet.
    const DashboardState& s = cubit->state();
    EXPECT_EQ(s.cashFlowSummary, cash::CashInHandSummary{});
    EXPECT_EQ(s.totalReceivable, 0.0);
    EXPECT_EQ(s.totalPayable, 0.0);
    EXPECT_EQ(s.bankBalances, dashboard::BankBalanceSummary{});
    EXPECT_EQ(s.stockSummary, dashboard::StockSummaryTotals{});
    EXPECT_EQ(s.cashInHand, 0.0);
    EXPECT_TRUE(s.stockItems.isEmpty());
    EXPECT_TRUE(s.lowStockItems.isEmpty());
    EXPECT_TRUE(s.expiringBatches.isEmpty());
    EXPECT_TRUE(s.topSellingProducts.isEmpty());
    EXPECT_TRUE(s.upcomingReminders.empty());
    // Today's graph: its six 4-hour slots, each empty.
    ASSERT_EQ(s.graphPoints.size(), 6);
    EXPECT_EQ(s.graphPoints.front(), (dashboard::SalesPurchaseGraphPoint{0, 0, "00:00 - 04:00"}));
    EXPECT_EQ(s.graphPoints.back(), (dashboard::SalesPurchaseGraphPoint{0, 0, "20:00 - 24:00"}));
    EXPECT_EQ(s.status, DashboardStatus::loading);
    EXPECT_EQ(s.expiryScope, ExpiryScope::next7Days);
    EXPECT_EQ(queries.lastExpiryDays, 7) << "the first load covers the scope shown as chosen";
    // todayDateRange() is given no clock, so the starting period is compared with that helper's
    // own today and not with kNow.
    EXPECT_EQ(s.dateRange, uikit::todayDateRange());
}

TEST_F(DashboardTest, ReceivableAndPayableSumEachPartysNetBalanceOnce) {
    types();
    struct Case {
        const char* name;
        // Writes the rows when the case's turn comes, not while the table is being built, so the
        // cases reach the database one after the other.
        std::function<void()> rows;
        double receivable;
        double payable;
    };
    const std::vector<Case> cases{
        {"+100, -40 and 0",
         [&] {
             // p-a owes 150 and has settled 45 in cash plus 5 as discount, which leaves 100 to
             // receive. Without the discount it would be 105.
             money("t-1", "tt-sale", {{"customer_id", "p-a"}, {"receivable", 150.0}});
             money("t-2", "tt-payment_received", {{"customer_id", "p-a"}, {"cash", 45.0}, {"payment_discount", 5.0}});
             // p-b is the mirror case: 60 owed to the supplier less 15 paid and 5 discount leaves
             // 40 to pay.
             money("t-3", "tt-purchase", {{"supplier_id", "p-b"}, {"payable", 60.0}});
             money("t-4", "tt-party_payment", {{"supplier_id", "p-b"}, {"cash", 15.0}, {"payment_discount", 5.0}});
             // p-c is fully settled, 30 - 30 = 0, and adds to neither side.
             money("t-5", "tt-sale", {{"customer_id", "p-c"}, {"receivable", 30.0}});
             money("t-6", "tt-payment_received", {{"customer_id", "p-c"}, {"cash", 30.0}});
             money("t-7", "tt-sale", {{"customer_id", "p-x"}, {"receivable", 999.0}}, kOther);
         },
         100.0, 40.0},
        {"the same party as customer and supplier",
         [&] { money("t-8", "tt-sale", {{"customer_id", "p-d"}, {"supplier_id", "p-d"}, {"receivable", 25.0}}); },
         125.0, 40.0},
    };
    // Opened before any transaction exists, so the totals have to follow the rows as they come in.
    // The cases build on each other: p-d adds 25 to the 100 of the first case and gives 125.
    // Counted once as customer and once more as supplier, p-d would make it 150.
    const auto cubit = openDashboard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.rows();
        // Both totals are checked in one condition because the rows arrive one at a time and pass
        // through other sums on the way, such as 150 after the first sale. ASSERT ends the test
        // here, since the next case's figures start from these.
        ASSERT_TRUE(waitUntil([&] {
            return cubit->state().totalReceivable == c.receivable && cubit->state().totalPayable == c.payable;
        })) << cubit->state().totalReceivable << " / " << cubit->state().totalPayable;
    }
}

TEST_F(DashboardTest, BankBalancesCountOnlyPayModesWithMovements) {
    types();
    row("mst_tbl_payment_mode", "pm-bank", QJsonObject{{"name", "City"}, {"content_key", "bank"}, {"is_global", 0}});
    // A bank without a single movement. It must not raise the bank count, which stays at 1.
    row("mst_tbl_payment_mode", "pm-idle", QJsonObject{{"name", "Idle"}, {"content_key", "bank"}, {"is_global", 0}});
    // The opening balance of 500 appears twice, in this column and in the opening transaction
    // t-o1. The expected wallet balance is 500 and not 1000, so it may count only once.
    row("mst_tbl_payment_mode", "pm-wallet",
        QJsonObject{{"name", "bKash"}, {"content_key", "mobile_banking"}, {"is_global", 0}, {"opening_balance", 500.0}});
    // The cash pay mode does have a movement, the 20 moved to it by c-1, yet it counts as neither
    // a bank nor a mobile bank.
    row("mst_tbl_payment_mode", "pm-cash", QJsonObject{{"name", "Cash"}, {"content_key", "cash"}, {"is_global", 0}});
    row("parties", "p-a", QJsonObject{{"name", "Karim"}, {"phone", "017"}, {"party_type_id", "pt-1"}});
    row("expense_types", "et-1", QJsonObject{{"name", "Rent"}});
    row("sales", "s-1", QJsonObject{{"invoice_no", "S-1"}, {"invoice_date", kNow}, {"total_paid", 100.0},
                                     {"customer_id", "p-a"}, {"payment_mode_id", "pm-bank"}});
    // The transaction carries no pay mode of its own. Its reference_no names the sale, and the
    // sale row names pm-bank; the expense below is linked in the same way.
    money("t-s1", "tt-sale", {{"reference_no", "s-1"}, {"customer_id", "p-a"}, {"cash", 100.0}});
    row("expenses", "e-1", QJsonObject{{"date", kNow}, {"amount", 30.0}, {"expense_type_id", "et-1"},
                                        {"payment_mode_id", "pm-bank"}});
    money("t-e1", "tt-expense", {{"reference_no", "e-1"}, {"expenses", 30.0}});
    // A transfer between pay modes has no transaction row here: the contra row alone takes the 20
    // out of pm-bank.
    row("contra", "c-1", QJsonObject{{"date", kNow}, {"amount", 20.0}, {"from_payment_mode_id", "pm-bank"},
                                      {"to_payment_mode_id", "pm-cash"}});
    // For an opening, reference_no names the pay mode itself and not a document.
    money("t-o1", "tt-bank_opening", {{"reference_no", "pm-wallet"}, {"total_amount", 500.0}});
    // Another business's sale on the same pay mode does not count.
    row("sales", "s-2", QJsonObject{{"invoice_no", "S-2"}, {"invoice_date", kNow}, {"total_paid", 700.0},
                                     {"customer_id", "p-a"}, {"payment_mode_id", "pm-bank"}}, kOther);
    money("t-s2", "tt-sale", {{"reference_no", "s-2"}, {"cash", 700.0}}, kOther);
    const auto cubit = openDashboard();
    // pm-bank: 100 from the sale - 30 for the expense - 20 moved to cash = 50. pm-wallet: its
    // opening 500. If the other business's sale counted, the bank would show 750.
    const dashboard::BankBalanceSummary expected{1, 50.0, 1, 500.0};
    ASSERT_TRUE(waitUntil([&] { return cubit->state().bankBalances == expected; }))
        << cubit->state().bankBalances.bankCount << " " << cubit->state().bankBalances.allBankBalance << " "
        << cubit->state().bankBalances.mobileBankCount << " " << cubit->state().bankBalances.allMobileBankBalance;
    // Fixes the key names of the JSON form as well; a renamed key fails here even when the figures
    // are right.
    EXPECT_EQ(expected.toJson(), (QJsonObject{{"bankCount", 1}, {"allBankBalance", 50.0}, {"mobileBankCount", 1},
                                              {"allMobileBankBalance", 500.0}}));
}

TEST_F(DashboardTest, OnlyTheFiveBestSellersOfTheBusinessAreListed) {
    catalogue();
    // Product i gets i lines of quantity 1, so p-6 sells 6 and p-1 sells 1. The ranking comes out
    // right only if the lines are added up per product. p-1 is the sixth seller and falls off the
    // list.
    for (int i = 1; i <= 6; ++i) {
        product(QStringLiteral("p-%1").arg(i), QStringLiteral("Product %1").arg(i));
        for (int line = 0; line < i; ++line)
            row("sale_details", QStringLiteral("sd-%1-%2").arg(i).arg(line),
                QJsonObject{{"sale_id", "s-1"}, {"product_id", QStringLiteral("p-%1").arg(i)}, {"unit_id", "unit-1"},
                            {"quantity", 1.0}, {"price", 10.0}});
    }
    product("p-unsold", "Never sold");
    product("p-other", "Other shop's", 0, kOther);
    // At 50 units this would lead the list if sales of the other business were counted.
    row("sale_details", "sd-other",
        QJsonObject{{"sale_id", "s-9"}, {"product_id", "p-other"}, {"unit_id", "unit-1"}, {"quantity", 50.0},
                    {"price", 10.0}},
        kOther);
    const auto cubit = openDashboard();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().topSellingProducts.size() == 5; }));
    const auto& top = cubit->state().topSellingProducts;
    for (int i = 0; i < 5; ++i) {
        // The order runs down from the best: index 0 is p-6 with 6 sold, index 4 is p-2 with 2.
        EXPECT_EQ(top[i].productId, QStringLiteral("p-%1").arg(6 - i));
        EXPECT_EQ(top[i].saleQty, 6 - i);
        EXPECT_EQ(top[i].categoryName, "Grocery");
        // None of the products was given a brand, so the field must be empty.
        EXPECT_FALSE(top[i].brandName);
    }
}

TEST_F(DashboardTest, TheStockListsHoldTheirFirstFourRowsLowestStockFirst) {
    catalogue();
    // Stock 6, 5, ..., 1 and 0; minimum 3; all bought except the one at 0.
    for (int i = 0; i <= 6; ++i) {
        const QString id = QStringLiteral("p-%1").arg(i);
        // Written directly, not through product(), because the low stock list needs a minimum
        // level, which that helper does not set.
        row("products", id,
            QJsonObject{{"name", "Product " + id}, {"barcode", id}, {"category_id", "cat-1"}, {"unit_id", "unit-1"},
                        {"min_stock_level", 3.0}, {"is_batch_wise", 0}, {"is_manage_stock", 1}, {"is_serialized", 0}});
        row("product_stock_summary", "pss-" + id,
            QJsonObject{{"product_id", id}, {"current_stock", double(6 - i)},
                        {"total_purchase_qty", i == 6 ? 0.0 : 10.0}});
    }
    auto ids = [](const QList<stock::StockListItem>& items) {
        QStringList list;
        for (const auto& item : items) list << item.productId;
        return list;
    };
    const auto cubit = openDashboard();
    // Stock is 6 less the number in the id. Six products have some, but the list stops after those
    // with 1, 2, 3 and 4, so p-1 and p-0 are cut. p-6, at 0 and never bought, would come first if
    // it were let in.
    const QStringList stockList{"p-5", "p-4", "p-3", "p-2"};
    // A product standing exactly at its minimum counts as low: p-3 has 3 against a minimum of 3.
    // p-2 has 4 and is out, so this list ends at three rows although there is room for a fourth.
    const QStringList lowStock{"p-5", "p-4", "p-3"};
    ASSERT_TRUE(waitUntil([&] {
        return ids(cubit->state().stockItems) == stockList && ids(cubit->state().lowStockItems) == lowStock;
    })) << ids(cubit->state().stockItems).join(",").toStdString() << " / "
        << ids(cubit->state().lowStockItems).join(",").toStdString();
    EXPECT_EQ(cubit->state().stockItems.front().currentStock, 1.0);
}

TEST_F(DashboardTest, RemindersOfTheNextThreeDaysOfTheBusinessNotCompleted) {
    // An ASSERT inside a lambda leaves only the lambda. A failed insert is reported, but the test
    // body carries on.
    auto reminder = [&](const QString& id, qint64 date, bool complete, const QString& business) {
        ASSERT_TRUE(reminders
                        .insertReminder(messages::Reminder{.id = id,
                                                           .reminderType = messages::ReminderType::payment,
                                                           .title = "Call " + id,
                                                           .isComplete = complete,
                                                           .businessId = business,
                                                           .stamp = {.createdBy = "u-1", .createdAt = kNow},
                                                           .date = date})
                        .ok());
    };
    // Exactly 72 hours ahead still belongs to the window; r-late, one millisecond further, does
    // not. This one is stored before r-soon but expected after it, so the list must be sorted by
    // date and not by insertion.
    reminder("r-edge", kNow + 72 * kHour, false, kBusiness);
    reminder("r-soon", kNow + kHour, false, kBusiness);
    reminder("r-late", kNow + 72 * kHour + 1, false, kBusiness);
    reminder("r-done", kNow + 2 * kHour, true, kBusiness);
    reminder("r-other", kNow + 3 * kHour, false, kOther);
    // Only a minute overdue and not completed, yet left out: the window opens at the present
    // moment, not at the start of the day.
    reminder("r-past", kNow - 60'000, false, kBusiness);
    const auto cubit = openDashboard();
    ASSERT_TRUE(waitUntil([&] { return cubit->state().upcomingReminders.size() == 2; }));
    EXPECT_EQ(cubit->state().upcomingReminders[0].id, "r-soon");
    EXPECT_EQ(cubit->state().upcomingReminders[1].id, "r-edge");
}

TEST_F(DashboardTest, TheExpiryScopesCoverTheirDaysFromUtcMidnight) {
    catalogue();
    types();
    product("p-1", "Paracetamol");
    product("p-none", "No stock rows");
    // Together with the detail line below, this gives p-1 its stock rows. p-none has none, which
    // is the only thing that separates its batch from those that are listed.
    money("t-p", "tt-purchase", {{"reference_no", "pu-1"}});
    row("transaction_detail", "td-1",
        QJsonObject{{"transaction_id", "t-p"}, {"product_id", "p-1"}, {"quantity", 1.0}, {"unit_price", 1.0},
                    {"total_amount", 1.0}});
    // A purchase line with one unit of a batch. The batches sit on and just beyond the limits of
    // the windows, so an error of one day, or of one millisecond at the start, changes the list.
    auto batch = [&](const QString& batchNo, qint64 expiry, const QString& productId = QStringLiteral("p-1")) {
        row("purchase_details", "pd-" + batchNo,
            QJsonObject{{"purchase_id", "pu-1"}, {"product_id", productId}, {"unit_id", "unit-1"}, {"quantity", 1.0},
                        {"price", 1.0}, {"batch_no", batchNo}, {"exp_date", expiry}});
    };
    // One millisecond before the window opens, so it is missing from all three scopes, while
    // B-today at the very start is included.
    batch("B-yesterday", kUtcMidnight - 1);
    batch("B-today", kUtcMidnight);
    // Days 3 and 4 lie on either side of the three-day limit, as days 7 and 8 do for the seven-day
    // one. The last day itself is included.
    batch("B-3", kUtcMidnight + 3 * kDay);
    batch("B-4", kUtcMidnight + 4 * kDay);
    batch("B-7", kUtcMidnight + 7 * kDay);
    batch("B-8", kUtcMidnight + 8 * kDay);
    // Its date, one day ahead, falls within each scope tried here, so only the missing stock can
    // keep it out.
    batch("B-nostock", kUtcMidnight + kDay, "p-none");
    // A batch can also come from opening stock. Expiring on day 1, it has to be sorted in between
    // the purchased batches B-today and B-3.
    row("product_opening_entry", "oe-1",
        QJsonObject{{"product_id", "p-1"}, {"quantity", 2.0}, {"batch_no", "B-open"}, {"exp_date", kUtcMidnight + kDay}});

    auto batchNos = [](const DashboardState& s) {
        QStringList nos;
        for (const auto& b : s.expiringBatches) nos << b.batchNo;
        return nos;
    };
    const auto cubit = openDashboard();
    const QStringList seven{"B-today", "B-open", "B-3", "B-4", "B-7"};
    ASSERT_TRUE(waitUntil([&] { return batchNos(cubit->state()) == seven; })) << batchNos(cubit->state()).join(",").toStdString();
    EXPECT_EQ(cubit->state().expiringBatches.front(),
              (dashboard::ExpiringBatch{"Paracetamol", "Grocery", "Piece", "B-today", kUtcMidnight}));
    cubit->changeExpiryScope(ExpiryScope::next3Days);
    // The chosen scope shows at once, without a wait, while the list for it arrives later; hence
    // the plain check here and the waiting one below.
    EXPECT_EQ(cubit->state().expiryScope, ExpiryScope::next3Days);
    const QStringList three{"B-today", "B-open", "B-3"};
    ASSERT_TRUE(waitUntil([&] { return batchNos(cubit->state()) == three; })) << batchNos(cubit->state()).join(",").toStdString();
    cubit->changeExpiryScope(ExpiryScope::next30Days);
    // B-8 joins the five of the seven-day list and makes six. B-yesterday and B-nostock stay out
    // of the widest window as well.
    ASSERT_TRUE(waitUntil([&] { return batchNos(cubit->state()).size() == 6; }));
    EXPECT_EQ(queries.lastExpiryDays, 30);
}

TEST_F(DashboardTest, TheFifoStockTotalTakesPurchaseReturnsOut) {
    catalogue();
    // The opening entry has no price of its own, so the product's 5 is what its layer costs.
    product("p-1", "Rice", 5.0);
    // In: 10 opened at the purchase price 5, then 20 bought at 8 (discount 4 on the line).
    row("product_opening_entry", "oe-1", QJsonObject{{"product_id", "p-1"}, {"quantity", 10.0}, {"created_at", 100}});
    // Later than the opening entry's 100, which makes the opening stock the older layer and the
    // first to be used. The other way round, the 13 units going out would all come from the
    // purchase and leave 7 at 7.8 and 10 at 5, worth 104.6.
    row("purchases", "pu-1", QJsonObject{{"bill_date", 200}, {"created_at", 200}, {"supplier_id", "s-1"}});
    row("purchase_details", "pd-1",
        QJsonObject{{"purchase_id", "pu-1"}, {"product_id", "p-1"}, {"unit_id", "unit-1"}, {"quantity", 20.0},
                    {"price", 8.0}, {"discount", 4.0}});
    // Out: 12 sold and 1 damaged use up the opening layer and 3 of the purchase.
    row("sale_details", "sd-1",
        QJsonObject{{"sale_id", "s-1"}, {"product_id", "p-1"}, {"unit_id", "unit-1"}, {"quantity", 12.0},
                    {"price", 10.0}});
    // The damaged unit goes out like a sold one. Its price of 8, like the selling price of 10, has
    // no part in the value, which comes from the cost of what remains.
    row("product_damages", "pdm-1",
        QJsonObject{{"product_id", "p-1"}, {"unit_id", "unit-1"}, {"quantity", 1.0}, {"price", 8.0},
                    {"damage_date", 300}});
    // Another business's lines change nothing.
    row("sale_details", "sd-x",
        QJsonObject{{"sale_id", "s-x"}, {"product_id", "p-1"}, {"unit_id", "unit-1"}, {"quantity", 7.0},
                    {"price", 10.0}},
        kOther);
    const auto cubit = openDashboard();
    // The line's discount is shared over its 20 units: 7.8 each.
    const dashboard::StockSummaryTotals beforeReturn{17.0, 17 * (8.0 - 4.0 / 20)};
    ASSERT_TRUE(waitUntil([&] { return cubit->state().stockSummary == beforeReturn; }))
        << cubit->state().stockSummary.currentStock << " " << cubit->state().stockSummary.currentStockValue;
    // 5 go back to the supplier: stock out as well.
    row("purchase_returns", "pr-1", QJsonObject{{"return_date", 400}, {"supplier_id", "s-1"}});
    row("purchase_return_details", "prd-1",
        QJsonObject{{"purchase_return_id", "pr-1"}, {"purchase_details_id", "pd-1"}, {"product_id", "p-1"},
                    {"unit_id", "unit-1"}, {"quantity", 5.0}, {"price", 8.0}, {"bill_no", "B-1"}});
    // 17 - 5 = 12 units, still at 7.8 each, so the value goes from 132.6 to 93.6. The return's own
    // price of 8 is not what is taken off: 5 x 8 would leave 92.6. The dashboard is already open,
    // so this also shows that a return refreshes the total.
    const dashboard::StockSummaryTotals afterReturn{12.0, 12 * (8.0 - 4.0 / 20)};
    ASSERT_TRUE(waitUntil([&] { return cubit->state().stockSummary == afterReturn; }))
        << cubit->state().stockSummary.currentStock << " " << cubit->state().stockSummary.currentStockValue;
}

TEST_F(DashboardTest, APeriodChangeReplacesOnlyThePeriodsThreeSubscriptions) {
    const auto cubit = openDashboard();
    // A copy, because the live counts go on rising; the comparison below needs those from before
    // the change.
    const auto before = queries.starts;
    for (auto slot : kWatchedSlots) EXPECT_EQ(before.at(slot), 1);
    EXPECT_EQ(before.at(DashboardCubit::Slot::graph), 1);
    // In Dhaka time this runs from 02:00 on 4 March to 02:00 on 11 March. Seven times 24 hours
    // that start during a day touch eight calendar dates, hence the eight points expected below.
    const uikit::DateRange week{QDateTime::fromMSecsSinceEpoch(kNow - 7 * kDay), QDateTime::fromMSecsSinceEpoch(kNow)};
    cubit->loadDashboardGraph(week);
    EXPECT_EQ(cubit->state().dateRange, week);
    for (const auto& [slot, count] : queries.starts) {
        // Cash in hand belongs to this group although its query takes no dates: it is started
        // again together with the other two.
        const bool periodBound = slot == DashboardCubit::Slot::cashFlowSummary ||
                                 slot == DashboardCubit::Slot::cashInHand || slot == DashboardCubit::Slot::graph;
        // Checked without waiting, so the new subscriptions must have been started by the time
        // loadDashboardGraph() returns. A slot outside the group has to stay at 1.
        EXPECT_EQ(count, before.at(slot) + (periodBound ? 1 : 0)) << int(slot);
    }
    // The graph follows the new period: seven whole days are drawn by days, eight of them.
    EXPECT_TRUE(waitUntil([&] { return cubit->state().graphPoints.size() == 8; }))
        << cubit->state().graphPoints.size();
    cubit->changeExpiryScope(ExpiryScope::next15Days);
    // The second start is the one for the new scope. The stock total next to it keeps its first
    // subscription, which is still running.
    EXPECT_EQ(queries.starts.at(DashboardCubit::Slot::expiringBatches), 2);
    EXPECT_EQ(queries.starts.at(DashboardCubit::Slot::stockSummary), 1);
    EXPECT_TRUE(cubit->isSubscribed(DashboardCubit::Slot::stockSummary));
}

TEST_F(DashboardTest, NothingArrivesAfterClose) {
    types();
    const auto cubit = openDashboard();
    cubit->close();
    EXPECT_FALSE(cubit->isSubscribed(DashboardCubit::Slot::receivablePayable));
    // State and delivery counts are copied after the close, so whatever slips through later shows
    // up as a difference.
    const DashboardState closed = cubit->state();
    const auto delivered = queries.deliveries;
    // With the subscription still in place, this sale would set the receivable total to 150 and
    // add a delivery.
    money("t-1", "tt-sale", {{"customer_id", "p-a"}, {"receivable", 150.0}});
    settle();
    EXPECT_EQ(cubit->state(), closed);
    EXPECT_EQ(queries.deliveries, delivered);
    cubit->loadDashboard();
    EXPECT_EQ(queries.starts.at(DashboardCubit::Slot::receivablePayable), 1) << "a closed dashboard starts nothing";
}

// The schema tables a statement reads: every name after FROM or JOIN.
QSet<QString> tablesRead(const QString& sql) {
    // Takes the word right after FROM or JOIN, quoted or not. A subquery's opening bracket does
    // not match, but the FROM inside it is found on its own. In a comma list such as "FROM a, b"
    // only the first name is seen, so a query written that way would hide a table from this check.
    static const QRegularExpression source(QStringLiteral("\\b(?:FROM|JOIN)\\s+\"?(\\w+)\"?"),
                                           QRegularExpression::CaseInsensitiveOption);
    QSet<QString> schema;
    for (const auto& t : database::syncSchemaTables()) schema.insert(QString::fromUtf8(t.name));
    QSet<QString> read;
    for (auto it = source.globalMatch(sql); it.hasNext();) {
        const QString name = it.next().captured(1);
        // Names outside the schema, such as one defined by WITH, are not added here.
        if (schema.contains(name)) read.insert(name);
        // A table of figures kept from synced tables reads those tables.
        read.unite(database::engine::derivedTableSources(name));
    }
    return read;
}

// Compares SQL text with declarations, so no database is opened. Equality works in both
// directions: a table that is read but not declared fails, and so does one that is declared but
// not read.
TEST(DashboardQueries, EachDeclaresExactlyTheTablesItReads) {
    struct Case {
        const char* query;
        QString sql;
        QSet<QString> declared;
    };
    const std::vector<Case> cases{
        {"receivable and payable", dashboard::receivablePayableSql(kBusiness).sql,
         dashboard::DashboardFigureRepository::receivablePayableTables()},
        {"bank balances", dashboard::bankBalanceSummarySql(kBusiness).sql,
         dashboard::DashboardFigureRepository::bankBalanceSummaryTables()},
        {"stock total", dashboard::stockSummaryTotalsSql(kBusiness).sql,
         dashboard::DashboardFigureRepository::stockSummaryTotalsTables()},
        {"expiring batches", dashboard::expiringBatchesSql(kBusiness, 7, kNow).sql,
         dashboard::DashboardFigureRepository::expiringBatchesTables()},
        {"best sellers", dashboard::topSellingProductsSql(kBusiness).sql,
         dashboard::DashboardFigureRepository::topSellingProductsTables()},
    };
    for (const Case& c : cases) EXPECT_EQ(tablesRead(c.sql), c.declared) << c.query;
    // The comparison above still holds when a table disappears from both the query and its
    // declaration. The fixed count notices that.
    EXPECT_EQ(dashboard::DashboardFigureRepository::bankBalanceSummaryTables().size(), 16);
}

// A value already on its way when the page closes is dropped by the listener itself.
class HeldQueries final : public DashboardQueries {
public:
    // The callback handed over by the dashboard, kept so that a test can call it whenever it
    // likes, even after the close.
    Deliver<dashboard::ReceivablePayable> heldReceivable;
    WatchSubscription watchCashFlowSummary(const QString&, qint64, qint64, Deliver<cash::CashInHandSummary>,
                                           ErrorCallback) override {
        return {};
    }
    WatchSubscription watchCashInHandSummary(const QString&, Deliver<double>, ErrorCallback) override { return {}; }
    WatchSubscription watchSalesPurchaseGraph(const QString&, qint64, qint64,
                                              Deliver<QList<dashboard::SalesPurchaseGraphPoint>>,
                                              ErrorCallback) override {
        return {};
    }
    WatchSubscription watchReceivablePayable(const QString&, Deliver<dashboard::ReceivablePayable> d,
                                             ErrorCallback) override {
        // The subscription returned next is empty and has no link to the kept callback, so ending
        // it cannot stop a later call.
        heldReceivable = std::move(d);
        return {};
    }
    WatchSubscription watchBankBalanceSummary(const QString&, Deliver<dashboard::BankBalanceSummary>,
                                              ErrorCallback) override {
        return {};
    }
    WatchSubscription watchStockSummaryTotals(const QString&, Deliver<dashboard::StockSummaryTotals>,
                                              ErrorCallback) override {
        return {};
    }
    WatchSubscription watchLowStockItems(const QString&, bool, bool, int, Deliver<QList<stock::StockListItem>>,
                                         ErrorCallback) override {
        return {};
    }
    WatchSubscription watchExpiringBatches(const QString&, std::optional<int>, qint64,
                                           Deliver<QList<dashboard::ExpiringBatch>>, ErrorCallback) override {
        return {};
    }
    WatchSubscription watchTopSellingProducts(const QString&, Deliver<QList<dashboard::TopSellingProduct>>,
                                              ErrorCallback) override {
        return {};
    }
    WatchSubscription watchUpcomingReminders(const QString&, qint64, Deliver<std::vector<messages::Reminder>>,
                                             ErrorCallback) override {
        return {};
    }
};

TEST(DashboardClose, AValueQueuedBeforeCloseIsDropped) {
    HeldQueries held;
    DashboardCubit cubit(kBusiness, held, [] { return kNow; });
    // The constructor has already subscribed; without a callback the calls below would throw.
    ASSERT_TRUE(held.heldReceivable);
    held.heldReceivable({10.0, 4.0});
    EXPECT_EQ(cubit.state().totalReceivable, 10.0);
    EXPECT_EQ(cubit.state().totalPayable, 4.0);
    cubit.close();
    // Stands for a value that was already queued. Nothing on the query side holds it back, so if
    // the total stays at 10, the dashboard's own callback has refused it.
    held.heldReceivable({99.0, 1.0});
    EXPECT_EQ(cubit.state().totalReceivable, 10.0);
}

}  // namespace
