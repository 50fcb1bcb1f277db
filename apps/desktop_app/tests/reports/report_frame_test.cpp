// The report frame's periods, its query convention and its state object's life.
#include "reports/state/expense_category_report_cubit.h"
#include "reports/state/report_cubit.h"

#include "report_fixture.h"

#include "uikit/filters.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <algorithm>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace report_test;
using testing_support::waitUntil;

namespace {

// One period and the bounds it must bind. The period is a function, so it is worked out inside the
// loop, under the pinned zone and clock.
struct BoundsCase {
    const char* name;
    std::function<uikit::DateRange()> period;
    QDateTime start;
    QDateTime end;
};

// For tests that need only the zone and the clock, without a database.
class ReportPeriodTest : public ::testing::Test {
protected:
    // The zone has to be pinned first, since the fixed "now" is built from a local date and time.
    void SetUp() override {
        pinTimeZone();
        fixNow(local(2026, 3, 14, 15, 30));  // a Saturday, the 14th
    }
    // The kit's clock outlives a single test, so the fixed time is cleared here. The time zone
    // stays pinned.
    void TearDown() override { uikit::setKitClock({}); }
};

}  // namespace

TEST_F(ReportPeriodTest, PeriodsBindTheirBoundsInMilliseconds) {
    // Bounds are inclusive, so a day ends at 23:59:59.999 and not at the next midnight. The
    // last-7-days preset starts on the 7th and therefore covers eight calendar days, and a custom
    // range given up to midnight of the 5th is stretched to the end of that day.
    const std::vector<BoundsCase> cases{
        {"today", [] { return initialReportPeriod(ReportPeriodKind::today); }, local(2026, 3, 14),
         local(2026, 3, 14, 23, 59, 59, 999)},
        {"month so far on the 14th", [] { return initialReportPeriod(ReportPeriodKind::monthToDate); },
         local(2026, 3, 1), local(2026, 3, 14, 23, 59, 59, 999)},
        {"the this-month preset on the 14th", [] { return uikit::pastScopeRange(uikit::OptionKey::thisMonth); },
         local(2026, 3, 1), local(2026, 3, 14, 23, 59, 59, 999)},
        {"last 7 days: today and the seven before", [] { return uikit::pastScopeRange(uikit::OptionKey::last7Days); },
         local(2026, 3, 7), local(2026, 3, 14, 23, 59, 59, 999)},
        {"a custom range ends at the end of its last day",
         [] { return customReportPeriod({local(2026, 3, 3), local(2026, 3, 5)}); }, local(2026, 3, 3),
         local(2026, 3, 5, 23, 59, 59, 999)},
        {"a report at a date: the end of that day twice", [] { return reportAtDate(local(2026, 2, 20)); },
         local(2026, 2, 20, 23, 59, 59, 999), local(2026, 2, 20, 23, 59, 59, 999)},
    };
    for (const BoundsCase& c : cases) {
        const PeriodBounds bounds = periodBounds(c.period());
        EXPECT_EQ(bounds.start, ms(c.start)) << c.name;
        EXPECT_EQ(bounds.end, ms(c.end)) << c.name;
    }
    // Dhaka is six hours ahead of UTC: local midnight of the 14th is 18:00 UTC on the 13th.
    EXPECT_EQ(periodBounds(initialReportPeriod(ReportPeriodKind::today)).start,
              QDateTime(QDate(2026, 3, 13), QTime(18, 0), Qt::UTC).toMSecsSinceEpoch());
}

// The first period of such a report keeps the time of day, 15:30, at both ends, whereas
// reportAtDate moves a chosen date to the end of its day.
TEST_F(ReportPeriodTest, AReportAtADateStartsNow) {
    const uikit::DateRange at = initialReportPeriod(ReportPeriodKind::atDate);
    EXPECT_EQ(at.from, local(2026, 3, 14, 15, 30));
    EXPECT_EQ(at.to, at.from);
}

// ---- the query convention ----

namespace {

struct CountedRow {
    qint64 count = 0;
    bool operator==(const CountedRow&) const = default;
};

// Watches a plain SQL count through the repository, so that only the declared tables decide when
// it runs again.
class ReportQueryTest : public ReportDatabaseTest {
protected:
    // Deliveries of a count of expenses, declaring `tables`.
    std::vector<qint64> watchCount(const QSet<QString>& tables, std::vector<qint64>& got,
                                   database::engine::WatchSubscription& watch) {
        // The callback writes into the caller's vector, which must outlive the subscription. The
        // tests declare the vector first, so the subscription is destroyed before it. The returned
        // vector is a copy that later answers do not reach, which is why the tests read their own.
        watch = reports->watchRows<CountedRow>(
            ReportQuery{QStringLiteral("SELECT COUNT(*) AS n FROM expenses WHERE business_id = ?"), {kBusiness}, tables},
            [](const ResultRow& r) { return CountedRow{r.integer(QStringLiteral("n"))}; },
            [&got](const QList<CountedRow>& rows) { got.push_back(rows.value(0).count); });
        return got;
    }
    // Gives an unwanted re-run every chance to show itself: finish the current work, let the
    // coalescing pass, finish whatever it started, then deliver the results.
    void settle() {
        database.client->waitForWorkers();
        QTest::qWait(120);  // longer than the watches' 30 ms coalescing
        database.client->waitForWorkers();
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(ReportQueryTest, AQueryDeclaringNoTablesRunsOnce) {
    std::vector<qint64> got;
    database::engine::WatchSubscription watch;
    watchCount({}, got, watch);
    ASSERT_TRUE(waitUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0], 0);
    // The row would raise the count to 1, so a re-run would show as a second answer.
    database.sql("INSERT INTO expenses (id, business_id, created_by, created_at, date, amount, expense_type_id, "
                 "payment_mode_id) VALUES ('e-1', 'b-1', 'u-1', 1, 5, 10, 'et-rent', 'pm-cash')");
    settle();
    EXPECT_EQ(got.size(), 1u) << "no table declared: one answer per subscription";
}

TEST_F(ReportQueryTest, AQueryDeclaringTablesReRunsAfterACommitToOneOfThemOnly) {
    std::vector<qint64> got;
    database::engine::WatchSubscription watch;
    // The statement reads only the expenses table, yet expense_types is declared too: the
    // declaration decides what is followed, not the SQL.
    watchCount({QStringLiteral("expenses"), QStringLiteral("expense_types")}, got, watch);
    ASSERT_TRUE(waitUntil([&] { return got.size() == 1; }));
    database.sql("INSERT INTO others_income_types (id, business_id, created_by, created_at, name, is_global) "
                 "VALUES ('it-1', 'b-1', 'u-1', 1, 'Interest', 0)");
    settle();
    EXPECT_EQ(got.size(), 1u) << "a table the query does not declare";
    database.sql("INSERT INTO expenses (id, business_id, created_by, created_at, date, amount, expense_type_id, "
                 "payment_mode_id) VALUES ('e-1', 'b-1', 'u-1', 1, 5, 10, 'et-rent', 'pm-cash')");
    ASSERT_TRUE(waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1], 1);
    // Renaming a type leaves the count at 1, and a third answer still arrives: a re-run is
    // delivered even when its rows are the same.
    database.sql("UPDATE expense_types SET name = 'House Rent' WHERE id = 'et-rent'");
    ASSERT_TRUE(waitUntil([&] { return got.size() == 3; }));
}

// ---- the state object's life ----

namespace {

enum class SampleStatus { loading, success };

// The smallest state the frame accepts: the template arguments name the status an answer sets, the
// row type and the period of the first load. The filter stands in for a report's own choices.
struct SampleState : ReportState<SampleStatus::success, int, ReportPeriodKind::today> {
    int filter = 0;
    bool operator==(const SampleState&) const = default;
};

// A query whose answers the test gives by hand, counting the subscriptions alive.
struct HandQuery {
    // One subscription as the cubit opened it: the bounds and filter it was given, the callback
    // that answers it and whether it is still wanted.
    struct Open {
        PeriodBounds bounds;
        int filter;
        std::function<void(const QList<int>&)> deliver;
        std::shared_ptr<bool> alive;
    };
    // Cancelled subscriptions stay in the list, so a test can still answer a superseded one. Index
    // 0 is the load that the constructor starts.
    std::vector<Open> opened;
    int live() const {
        int n = 0;
        for (const Open& o : opened) n += *o.alive ? 1 : 0;
        return n;
    }
    // The returned function keeps a pointer to this object, so it must outlive the cubit. The
    // tests declare it first for that reason.
    ReportRowsQuery<int, SampleState> query() {
        return [this](const PeriodBounds& bounds, const SampleState& state, std::function<void(const QList<int>&)> d) {
            auto alive = std::make_shared<bool>(true);
            opened.push_back({bounds, state.filter, std::move(d), alive});
            // Cancelling only clears the flag and leaves the callback usable. Keeping out late
            // answers is thus left to the cubit, which is what the tests check.
            return core::Subscription([alive] { *alive = false; });
        };
    }
};

class SampleCubit : public ReportCubit<SampleState> {
public:
    using ReportCubit<SampleState>::ReportCubit;
};

}  // namespace

TEST_F(ReportPeriodTest, ALoadPublishesLoadingWithItsPeriodAndBindsItsBounds) {
    FakeBusinessStore store;
    HandQuery query;
    SampleCubit cubit(SampleState{}, store, kBusiness, query.query());
    ASSERT_EQ(query.opened.size(), 1u) << "the first load starts at once";
    EXPECT_EQ(query.opened[0].bounds, periodBounds(initialReportPeriod(ReportPeriodKind::today)));
    // Gives the state rows before the next load, so that keeping them can be seen.
    query.opened[0].deliver({1, 2});
    EXPECT_EQ(cubit.state().status, SampleState::Status::success);

    std::vector<SampleState> seen;
    auto watch = cubit.subscribe([&](const SampleState& s) { seen.push_back(s); });
    const uikit::DateRange march{local(2026, 3, 1), local(2026, 3, 14, 23, 59, 59, 999)};
    // The function changes the state before the query is opened, so the query is already given
    // filter 7.
    cubit.load(march, [](SampleState& s) { s.filter = 7; });
    ASSERT_FALSE(seen.empty());
    // The first published state carries the new status and period together, while the rows still
    // belong to the previous period.
    EXPECT_EQ(seen[0].status, SampleState::Status::loading);
    EXPECT_EQ(seen[0].period, march);
    EXPECT_EQ(seen[0].rows, (QList<int>{1, 2})) << "the old rows stay until new ones arrive";
    ASSERT_EQ(query.opened.size(), 2u);
    EXPECT_EQ(query.opened[1].bounds, (PeriodBounds{ms(local(2026, 3, 1)), ms(local(2026, 3, 14, 23, 59, 59, 999))}));
    EXPECT_EQ(query.opened[1].filter, 7) << "the query sees the filters of its load";
}

TEST_F(ReportPeriodTest, TwoOverlappingLoadsEndWithExactlyOneSubscription) {
    FakeBusinessStore store;
    HandQuery query;
    SampleCubit cubit(SampleState{}, store, kBusiness, query.query());
    const uikit::DateRange first{local(2026, 3, 1), local(2026, 3, 2, 23, 59, 59, 999)};
    const uikit::DateRange second{local(2026, 3, 5), local(2026, 3, 6, 23, 59, 59, 999)};
    cubit.load(first);
    // Three subscriptions have been opened by now, the constructor's and these two, and only the
    // last may remain alive.
    cubit.load(second);  // before the first one answered
    EXPECT_EQ(query.live(), 1);
    EXPECT_TRUE(cubit.hasRowsSubscription());
    ASSERT_EQ(query.opened.size(), 3u);
    // A late answer of a superseded load never reaches the state.
    query.opened[1].deliver({99});
    // The superseded answer changes neither the rows nor the status, so the second load still
    // counts as unanswered.
    EXPECT_EQ(cubit.state().status, SampleState::Status::loading);
    EXPECT_TRUE(cubit.state().rows.isEmpty());
    query.opened[2].deliver({5, 6});
    EXPECT_EQ(cubit.state().rows, (QList<int>{5, 6}));
    EXPECT_EQ(cubit.state().period, second);
}

TEST_F(ReportPeriodTest, TheBusinessIsTakenOnceAndNothingIsPublishedAfterClose) {
    FakeBusinessStore store;
    HandQuery query;
    SampleCubit cubit(SampleState{}, store, kBusiness, query.query());
    ASSERT_TRUE(waitUntil([&] { return cubit.state().business.businessName == "Karim Store"; }));
    // The watch is dropped after its first value, so the changed business below finds no listener
    // alive.
    ASSERT_TRUE(waitUntil([&] { return store.liveWatches() == 0; })) << "the business is not followed";
    accounts::Business renamed = store.business;
    renamed.businessName = QStringLiteral("Renamed");
    store.change(renamed);
    EXPECT_EQ(cubit.state().business.businessName, "Karim Store");

    // Closing cancels the rows subscription at once. After it, neither a late answer nor a new
    // load may change the state.
    cubit.close();
    EXPECT_EQ(query.live(), 0);
    const SampleState before = cubit.state();
    query.opened[0].deliver({1});
    cubit.load(initialReportPeriod(ReportPeriodKind::monthToDate));
    EXPECT_EQ(cubit.state(), before);
    // Still only the constructor's subscription: a load after closing does not even open a query.
    EXPECT_EQ(query.opened.size(), 1u);
}

// A report's replaced rows (often a hundred thousand) are freed beside the window.
namespace {

// A row that reports where it dies. Copies share the same record, so destroying any one of them
// writes the thread.
struct TrackedRow {
    // Set to the thread that frees the row (a moved-from row records nothing).
    std::shared_ptr<std::atomic<QThread*>> freedOn;
    explicit TrackedRow(std::shared_ptr<std::atomic<QThread*>> f = {}) : freedOn(std::move(f)) {}
    TrackedRow(const TrackedRow&) = default;
    TrackedRow& operator=(const TrackedRow&) = default;
    // Moving empties the source, so destroying the temporary it leaves behind does not look like
    // the row being freed.
    TrackedRow(TrackedRow&& o) noexcept : freedOn(std::exchange(o.freedOn, {})) {}
    ~TrackedRow() {
        if (freedOn) freedOn->store(QThread::currentThread());
    }
    bool operator==(const TrackedRow& o) const { return freedOn == o.freedOn; }
};

using TrackedState = ReportState<SampleStatus::success, TrackedRow, ReportPeriodKind::today>;

class TrackedCubit : public ReportCubit<TrackedState> {
public:
    using ReportCubit<TrackedState>::ReportCubit;
};

}  // namespace

TEST_F(ReportPeriodTest, ReplacedRowsAreFreedBesideTheWindow) {
    FakeBusinessStore store;
    std::function<void(const QList<TrackedRow>&)> deliver;
    // The query only keeps the callback, so the test decides when rows arrive and when they are
    // replaced.
    TrackedCubit cubit(TrackedState{}, store, kBusiness,
                       [&](const PeriodBounds&, const TrackedState&, std::function<void(const QList<TrackedRow>&)> d) {
                           deliver = std::move(d);
                           return core::Subscription([] {});
                       });
    // The constructor has already run the query, or there would be no callback to use.
    ASSERT_TRUE(deliver);
    auto freedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
    {
        // The inner scope ends the test's own hold on the list before the check, leaving the
        // state's rows as the ones whose release is measured.
        QList<TrackedRow> rows;
        rows.append(TrackedRow{freedOn});
        deliver(rows);
    }
    EXPECT_EQ(freedOn->load(), nullptr) << "the state holds the rows";
    // An empty answer replaces the rows, which are released on another thread, so the result has
    // to be waited for.
    deliver(QList<TrackedRow>());
    ASSERT_TRUE(waitUntil([&] { return freedOn->load() != nullptr; }));
    EXPECT_NE(freedOn->load(), QThread::currentThread());
}

// ---- the expense category report over the database ----

TEST_F(ReportQueryTest, ExpenseCategoryRowsSumByTypeNameWithinTheInclusivePeriod) {
    // The edge expenses sit exactly on the bounds and one millisecond outside them. Those that
    // must stay out are 1000 each, so a single one wrongly included would be plain in the totals.
    const QDateTime start = local(2026, 3, 1);
    const QDateTime end = local(2026, 3, 14, 23, 59, 59, 999);
    expense("e-start", 100, ms(start));                          // exactly at the start: in
    expense("e-before", 1000, ms(start) - 1);                    // a millisecond before: out
    expense("e-end", 20, ms(end), "et-rent-2");                  // another type of the same name, at the end: in
    expense("e-after", 1000, ms(end) + 1);                       // out
    expense("e-light", 7.5, ms(local(2026, 3, 10)), "et-light");  // in
    expense("e-orphan", 1000, ms(local(2026, 3, 10)), "et-none");  // no type row: out
    expense("e-other", 1000, ms(local(2026, 3, 10)), "et-rent", "b-other");  // another business: out

    FakeBusinessStore store;
    ExpenseCategoryReportCubit cubit(ReportSources{*reports, store, kBusiness});
    // No load is asked for: the first period comes from the fixed clock.
    EXPECT_EQ(cubit.state().period, (uikit::DateRange{start, end})) << "the month so far";
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 2; }));
    // Sorted in a copy, so the comparison does not depend on the order in which the types come.
    QList<ExpenseCategoryRow> rows = cubit.state().rows;
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    // Rent is 100 from one type and 20 from another with the same name: rows are grouped by name,
    // not by the type's id.
    EXPECT_EQ(rows, (QList<ExpenseCategoryRow>{{"Electricity", 7.5}, {"Rent", 120}}));
    EXPECT_DOUBLE_EQ(expenseCategoryTotal(cubit.state().rows), 127.5);

    // Live: a new expense of the period changes the rows without a new load.
    expense("e-new", 30, ms(local(2026, 3, 12)), "et-light");
    // The new 30 raises 127.5 to 157.5. These values are exact in binary, so a plain comparison
    // works.
    ASSERT_TRUE(waitUntil([&] { return expenseCategoryTotal(cubit.state().rows) == 157.5; }));
    // In this report an answered load is shown by the status initial, and the live re-run leaves
    // it there.
    EXPECT_EQ(cubit.state().status, ExpenseCategoryReportStatus::initial);
}
