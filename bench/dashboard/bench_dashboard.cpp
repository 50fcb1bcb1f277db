// Timed driver (not a test): the dashboard on the large shop of bench/fixture with the rows the
// dashboard reads added (dashboard_fixture.h): 100,000 products, 20,000 parties, 100,000 vouchers
// with their money rows, 1,000,000 stock rows and 1,000,000 sale lines. Five times: a new
// DashboardCubit over the real repositories until all of its queries have answered, then a
// 10-line sale through SaleRepository::insertSale until every query that reads a written table
// has answered again (saved on a worker, as the sale entry saves); a 1 ms heartbeat on the
// window's thread records its longest stall. Each
// query's own time is printed beside its plain SQL run on the calling thread. Then the graph's
// query alone over the longer periods: the last 30 and 365 days, and the year of most sales.
#include "bench_sale_rows.h"
#include "bench_timing.h"
#include "dashboard_fixture.h"
#include "large_fixture.h"

#include "dashboard/data/dashboard_figures.h"
#include "dashboard/data/sales_purchase_graph.h"
#include "dashboard/state/dashboard_cubit.h"
#include "sales/data/sale_repository.h"
#include "database/engine/app_database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

using namespace dashboard;
using Slot = DashboardCubit::Slot;

namespace {

// This list decides what the run waits for and prints: the waits for the first answers and for the
// answers after a sale loop over it, and so does the table. A slot added here needs an override in
// TimedQueries that records it, or those waits never come true. The order matters too, since
// --explain looks up names by position.
const std::vector<std::pair<Slot, const char*>> kQueries{
    {Slot::cashFlowSummary, "watchCashFlowSummary (today)"},
    {Slot::cashInHand, "watchCashInHandSummary"},
    {Slot::receivablePayable, "watchReceivablePayable"},
    {Slot::bankBalances, "watchBankBalanceSummary"},
    {Slot::stockSummary, "watchStockSummaryTotals (FIFO)"},
    {Slot::stockItems, "watchLowStockItems (stock list)"},
    {Slot::lowStockItems, "watchLowStockItems (low stock)"},
    {Slot::expiringBatches, "watchExpiringBatches (7 days)"},
    {Slot::topSellingProducts, "watchTopSellingProducts"},
    {Slot::upcomingReminders, "watchUpcomingReminders"},
    {Slot::graph, "watchSalesPurchaseGraph (today)"},
};

// Times every query's answers from its start, passing everything on to the real queries.
class TimedQueries final : public DashboardQueries {
public:
    // Keeps a reference, so the inner queries must outlive this object. The clock starts here and
    // is not restarted between runs, which puts starts, answers and main's own readings on one
    // time scale.
    explicit TimedQueries(DashboardQueries& inner) : inner_(inner) { clock.start(); }
    QElapsedTimer clock;
    std::map<Slot, double> started;
    std::map<Slot, std::vector<double>> answers;  // ms on `clock`

    // Called at the top of a run, when the cubit of the run before is gone. It empties the maps
    // but leaves the clock running.
    void reset() {
        started.clear();
        answers.clear();
    }
    // Wraps one callback so that each delivery is noted under its slot. The maps have no lock, so
    // deliveries must come on the thread that pumps the event loop and reads them. The returned
    // callback holds `this`, so the object must outlive its subscriptions.
    template <typename T>
    Deliver<T> timed(Slot slot, Deliver<T> onData) {
        // The overrides call timed() as an argument of the inner call, so the start is noted
        // before the real query begins.
        started[slot] = bench::msSince(clock);
        return [this, slot, onData = std::move(onData)](const T& value) {
            // Noted before the value is passed on, so the cubit's own work with the answer is not
            // in the query's time. A watch can deliver many times; the answers stay in order, the
            // first at index 0.
            answers[slot].push_back(bench::msSince(clock));
            onData(value);
        };
    }
    // Takes the place of the callback the cubit passes, which the overrides leave unnamed: an
    // error is printed and does not reach the cubit. The name is kept as a bare pointer, so it
    // must outlive the subscription, as a string literal does. Public because the periods at the
    // end of main use it too.
    static ErrorCallback failed(const char* name) {
        return [name](const QString& error) { std::fprintf(stderr, "%s failed: %s\n", name, qPrintable(error)); };
    }
    // This override and those below hand back the inner subscription unchanged, so the caller
    // holds the real watch and ends it by letting go of it.
    WatchSubscription watchCashFlowSummary(const QString& b, qint64 s, qint64 e, Deliver<cash::CashInHandSummary> d,
                                           ErrorCallback) override {
        return inner_.watchCashFlowSummary(b, s, e, timed(Slot::cashFlowSummary, d), failed("cash flow"));
    }
    WatchSubscription watchCashInHandSummary(const QString& b, Deliver<double> d, ErrorCallback) override {
        return inner_.watchCashInHandSummary(b, timed(Slot::cashInHand, d), failed("cash in hand"));
    }
    WatchSubscription watchSalesPurchaseGraph(const QString& b, qint64 s, qint64 e,
                                              Deliver<QList<dashboard::SalesPurchaseGraphPoint>> d,
                                              ErrorCallback) override {
        return inner_.watchSalesPurchaseGraph(b, s, e, timed(Slot::graph, d), failed("graph"));
    }
    WatchSubscription watchReceivablePayable(const QString& b, Deliver<dashboard::ReceivablePayable> d,
                                             ErrorCallback) override {
        return inner_.watchReceivablePayable(b, timed(Slot::receivablePayable, d), failed("receivable"));
    }
    WatchSubscription watchBankBalanceSummary(const QString& b, Deliver<dashboard::BankBalanceSummary> d,
                                              ErrorCallback) override {
        return inner_.watchBankBalanceSummary(b, timed(Slot::bankBalances, d), failed("bank"));
    }
    WatchSubscription watchStockSummaryTotals(const QString& b, Deliver<dashboard::StockSummaryTotals> d,
                                              ErrorCallback) override {
        return inner_.watchStockSummaryTotals(b, timed(Slot::stockSummary, d), failed("stock total"));
    }
    WatchSubscription watchLowStockItems(const QString& b, bool low, bool nonZero, int limit,
                                         Deliver<QList<stock::StockListItem>> d, ErrorCallback) override {
        // One method serves two slots, told apart by `low`: true is noted as lowStockItems, false
        // as stockItems. Without the split, the answers of both lists would land in one vector and
        // the other slot would stay empty.
        return inner_.watchLowStockItems(b, low, nonZero, limit, timed(low ? Slot::lowStockItems : Slot::stockItems, d),
                                         failed("stock list"));
    }
    WatchSubscription watchExpiringBatches(const QString& b, std::optional<int> days, qint64 now,
                                           Deliver<QList<dashboard::ExpiringBatch>> d, ErrorCallback) override {
        return inner_.watchExpiringBatches(b, days, now, timed(Slot::expiringBatches, d), failed("expiring"));
    }
    WatchSubscription watchTopSellingProducts(const QString& b, Deliver<QList<dashboard::TopSellingProduct>> d,
                                              ErrorCallback) override {
        return inner_.watchTopSellingProducts(b, timed(Slot::topSellingProducts, d), failed("top selling"));
    }
    WatchSubscription watchUpcomingReminders(const QString& b, qint64 now, Deliver<std::vector<messages::Reminder>> d,
                                             ErrorCallback) override {
        return inner_.watchUpcomingReminders(b, now, timed(Slot::upcomingReminders, d), failed("reminders"));
    }

private:
    DashboardQueries& inner_;
};

using bench::SaleRows;

// A 10-line cash sale to a customer, as the counter saves it.
SaleRows makeSale(const QString& business, const QStringList& productIds, const QString& customer, int n) {
    // The run's number goes into the sale's number, so run 3 saves D-3 and the five sales of one
    // start of the program differ.
    return bench::makeCashSale(business, productIds, customer, "pm-city-bank", QStringLiteral("D-%1").arg(n), n);
}

// A dashboard statement as it runs without the watch and the worker. The slot ties its times to
// the watched query's row in the table.
struct Plain {
    Slot slot;
    QString sql;
    QVariantList params;
};

// An empty vector gives 0, because max_element would then return end(), which must not be read.
double maximum(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // --keep <folder>: fill the shop there once and reuse it on later runs.
    const QStringList args = app.arguments();
    // indexOf gives -1 when the option is absent, and index 0 is the program's own name, so a
    // found option is above 0.
    const int keep = int(args.indexOf(QStringLiteral("--keep")));
    QTemporaryDir temporary;
    // With the arguments {program, --keep, shop}, keep is 1 and 2 < 3, so the folder is "shop".
    // With no folder after the option the temporary one is used. `temporary` is declared before
    // the database, so its folder is removed after the database objects are destroyed.
    const QString folder = keep > 0 && keep + 1 < args.size() ? args.at(keep + 1) : temporary.path();
    // Must be asked before the open below, which makes the file; afterwards the answer would be
    // yes even for a new shop, and it would stay unfilled.
    const bool filled = QFile::exists(folder + QStringLiteral("/powersync.db"));
    // The first open of a file made before the per-product figures fills them.
    QElapsedTimer openTimer;
    openTimer.start();
    auto opened = database::engine::SyncDatabase::open(folder + QStringLiteral("/powersync.db"), bench::kBenchKey,
                                                       database::engine::appEngineSchema());
    std::printf("file opened in %.1f ms\n", bench::msSince(openTimer));
    database::engine::SyncDatabase& db = *opened;
    database::engine::DatabaseClient client(opened, database::engine::appOrmMigration());
    // One statement through the client before anything is measured, so that whatever its first use
    // costs stays out of the figures.
    client.select(QStringLiteral("SELECT 1"));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!filled) {
        bench::fillLargeFixture(db);
        bench::fillDashboardRows(db, now);
    }
    const QString business = bench::filledBusiness(db);
    // --without-figures: the sales are saved without the per-product figures' triggers, for their
    // cost (the figures go stale; the next open makes and fills them again).
    if (args.contains(QStringLiteral("--without-figures")))
        db.writeTransaction([](database::engine::WriteContext& ctx) {
            // The names are read into a list before the first drop, so the loop does not walk
            // sqlite_master while it changes. GLOB takes the underscore literally, where LIKE
            // would let it match any character. An identifier cannot be a bound parameter, so the
            // name is quoted into the text.
            for (const auto& row :
                 ctx.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name GLOB 'derived_*'")).rows)
                ctx.connection().exec(QStringLiteral("DROP TRIGGER ") + database::engine::quoteIdentifier(row.at(0).toString()));
        });
    // --sql <file>: each line a statement (?1 the business), run with its plan and time, then exit.
    const int sqlArg = int(args.indexOf(QStringLiteral("--sql")));
    if (sqlArg > 0 && sqlArg + 1 < args.size()) {
        QFile file(args.at(sqlArg + 1));
        if (file.open(QIODevice::ReadOnly)) {
            // A statement has to fit on one line, since the file is cut at each line break; blank
            // lines are skipped.
            for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                std::printf("\n-- %s\n", qPrintable(line.left(160)));
                // Column 3 of EXPLAIN QUERY PLAN is the readable detail text; the columns before
                // it are numbers that link the steps.
                for (const auto& row : db.getAll(QStringLiteral("EXPLAIN QUERY PLAN ") + line, {business}).rows)
                    std::printf("   %s\n", qPrintable(row.at(3).toString()));
                QElapsedTimer t;
                t.start();
                // getAll fetches the whole result, so the time covers reading all rows and not
                // just finding the first.
                const auto result = db.getAll(line, {business});
                std::printf("   %zu rows, %.1f ms; first: %s\n", result.rows.size(), bench::msSince(t),
                            result.rows.empty() ? "" : qPrintable(result.rows.front().at(0).toString()));
            }
        }
        return 0;
    }
    const QStringList productIds = bench::ids(db, "SELECT id FROM products LIMIT 1000");
    // Needs at least one party in the shop, as the first row is read without asking whether there
    // is one.
    const QString customer = db.getAll("SELECT id FROM parties LIMIT 1").rows.at(0).at(0).toString();

    cash::CashFigureRepository figures(client);
    dashboard::DashboardFigureRepository dashboardFigures(client);
    stock::StockListRepository stockList(client);
    messages::ReminderRepository reminders(client);
    // The calls go from the cubit to `timed`, from there to `real` and on to the repositories,
    // which share one client. They are declared from the inside out, so each is destroyed before
    // what it stands on.
    RepositoryDashboardQueries real(figures, dashboardFigures, stockList, reminders);
    TimedQueries timed(real);
    sales::SaleRepository saleRepository(client);

    // The same statements, run plainly on this thread (the reminders' is the repository's text).
    const uikit::DateRange today = uikit::todayDateRange();
    // The same builder gives two dashboard figures: here no kind is named and the bounds are
    // today's, while the next call names "cash" and leaves both bounds open.
    const auto flow = cash::cashFlowSql(business, std::nullopt, today.from.toMSecsSinceEpoch(),
                                        today.to.toMSecsSinceEpoch());
    const auto inHand = cash::cashFlowSql(business, QStringLiteral("cash"), std::nullopt, std::nullopt);
    const auto receivable = dashboard::receivablePayableSql(business);
    const auto bank = dashboard::bankBalanceSummarySql(business);
    const auto fifo = dashboard::stockSummaryTotalsSql(business);
    // The flags follow the slots as TimedQueries tells them apart: low is false for the stock list
    // and true for the low stock list.
    const auto stockRows = stock::lowStockItemsQuery(business, false, true, kDashboardStockRows);
    const auto lowRows = stock::lowStockItemsQuery(business, true, false, kDashboardStockRows);
    const auto expiring = dashboard::expiringBatchesSql(business, 7, now);
    const auto top = dashboard::topSellingProductsSql(business);
    const auto graph =
        dashboard::salesPurchaseGraphSql(business, today.from.toMSecsSinceEpoch(), today.to.toMSecsSinceEpoch());
    // Must keep the order of kQueries, because --explain takes the name from the same position
    // there. A statement put in the middle of one list alone would print plans under the wrong
    // names.
    const std::vector<Plain> plain{
        {Slot::cashFlowSummary, flow.sql, flow.params},
        {Slot::cashInHand, inHand.sql, inHand.params},
        {Slot::receivablePayable, receivable.sql, receivable.params},
        {Slot::bankBalances, bank.sql, bank.params},
        {Slot::stockSummary, fifo.sql, fifo.params},
        {Slot::stockItems, stockRows.sql, stockRows.params},
        {Slot::lowStockItems, lowRows.sql, lowRows.params},
        {Slot::expiringBatches, expiring.sql, expiring.params},
        {Slot::topSellingProducts, top.sql, top.params},
        {Slot::upcomingReminders,
         "SELECT * FROM \"reminders\" WHERE \"business_id\" = ? AND \"is_complete\" = 0 AND \"date\" BETWEEN ? AND ? "
         "ORDER BY \"date\" ASC, \"id\" LIMIT 5",
         {business, now, now + messages::ReminderRepository::kUpcomingWindowMs}},
        {Slot::graph, graph.sql, graph.params},
    };
    if (args.contains(QStringLiteral("--explain"))) {
        for (const Plain& p : plain) {
            // The element's distance from the start of the vector is its index, so the third
            // statement prints the name of kQueries[2].
            std::printf("\n-- %s\n", kQueries[size_t(&p - plain.data())].second);
            for (const auto& row : db.getAll(QStringLiteral("EXPLAIN QUERY PLAN ") + p.sql, p.params).rows)
                std::printf("   %s\n", qPrintable(row.at(3).toString()));
        }
    }
    if (args.contains(QStringLiteral("--pieces"))) {
        // What the heavy statements are made of, each the median of 5.
        const std::vector<std::pair<const char*, QString>> pieces{
            {"sale lines of the business, counted from the index",
             "SELECT COUNT(*) FROM sale_details WHERE business_id = ?1"},
            {"sale lines summed per product and unit",
             "SELECT COUNT(*) FROM (SELECT product_id, unit_id, SUM(quantity) FROM sale_details WHERE business_id = ?1 "
             "AND product_id IS NOT NULL GROUP BY product_id, unit_id)"},
            {"purchase lines with their purchase",
             "SELECT COUNT(*), SUM(pu.created_at) FROM purchase_details pd JOIN purchases pu ON pu.id = pd.purchase_id "
             "WHERE pd.business_id = ?1"},
            {"products of the business", "SELECT COUNT(*), SUM(LENGTH(name)) FROM products WHERE business_id = ?1"},
            {"stock summary rows", "SELECT COUNT(*), SUM(current_stock) FROM product_stock_summary WHERE business_id = ?1"},
        };
        // Several pieces sum a column beside the count. A bare COUNT(*) can be answered from an
        // index alone, while the sum makes SQLite fetch the column's value for each row.
        for (const auto& [name, sql] : pieces) {
            std::vector<double> ms;
            for (int i = 0; i < 5; ++i) {
                QElapsedTimer t;
                t.start();
                (void)db.getAll(sql, {business});
                ms.push_back(bench::msSince(t));
            }
            std::printf("%-56s %8.1f ms\n", name, bench::median(ms));
        }
    }
    std::map<Slot, std::vector<double>> plainMs;
    // Each round goes through all statements, so a slow moment of the machine is spread over
    // several of them and the median drops it. This runs before the first sale is saved, so the
    // plain times are those of the shop without this run's sales.
    for (int run = 0; run < 5; ++run) {
        for (const Plain& p : plain) {
            QElapsedTimer t;
            t.start();
            (void)db.getAll(p.sql, p.params);
            plainMs[p.slot].push_back(bench::msSince(t));
        }
    }

    // The heartbeat: the longest gap between two turns of the window's event loop.
    QElapsedTimer beat;
    beat.start();
    qint64 last = beat.nsecsElapsed();
    double longest = 0;
    bool beating = false;
    QTimer heartbeat;
    // Qt's default coarse timer may shift its ticks to save wakeups; with a 1 ms beat that would
    // blur the gaps being measured.
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    // If a handler holds the thread for 20 ms, the next tick comes that much late and the gap
    // shows as 20 ms or a little more. A quiet loop gives about 1 ms, so that much is the floor of
    // the figure and not a stall.
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 t = beat.nsecsElapsed();
        if (beating) longest = std::max(longest, double(t - last) / 1e6);
        // Moved on even while nothing is recorded, so a gap from outside the measured part is not
        // charged to it later.
        last = t;
    });
    heartbeat.start();

    constexpr int kRuns = 5;
    std::vector<double> allFirst, allAfterSale, stalls, commits;
    std::map<Slot, std::vector<double>> firstMs, afterSaleMs;
    for (int run = 0; run < kRuns; ++run) {
        timed.reset();
        longest = 0;
        // Set again just before recording starts; otherwise the first gap would reach back to the
        // last tick, which may lie before this run.
        last = beat.nsecsElapsed();
        beating = true;
        // A time on the timed clock, which hides the database pointer of the same name inside the
        // loop. It is read before the cubit is built, so the constructor's work counts in the
        // whole dashboard's time.
        const double opened = bench::msSince(timed.clock);
        auto cubit = std::make_unique<DashboardCubit>(business, timed);
        const bool answered = bench::pumpUntil([&] {
            for (const auto& [slot, name] : kQueries)
                if (timed.answers[slot].empty()) return false;
            return true;
        });
        if (!answered) std::fprintf(stderr, "not every query answered\n");
        double lastFirst = 0;
        for (const auto& [slot, name] : kQueries) {
            // Measured from the query's own start, while lastFirst below counts from the opening.
            // With the opening at 100, a start at 105 and an answer at 180, the query took 75 ms
            // and the dashboard 80.
            const double first = timed.answers[slot].front() - timed.started[slot];
            firstMs[slot].push_back(first);
            lastFirst = std::max(lastFirst, timed.answers[slot].front() - opened);
        }
        allFirst.push_back(lastFirst);

        bench::waitPastWatchThrottle();
        // Counted after the wait above, so a late second answer to the opening is not taken for an
        // answer to the sale.
        std::map<Slot, size_t> before;
        for (const auto& [slot, name] : kQueries) before[slot] = timed.answers[slot].size();
        const SaleRows sale = makeSale(business, productIds, customer, run);
        QElapsedTimer commit;
        commit.start();
        const double saveStart = bench::msSince(timed.clock);
        // On a worker, as the sale entry saves: the window's thread only waits for its answer.
        std::atomic<bool> done = false;
        bool ok = false;
        // `ok` is a plain bool: the worker writes it before it sets `done`, and it is read after
        // the join, so the two threads never touch it at once. The lambda refers to locals of this
        // run, which the join keeps alive long enough.
        std::thread save([&] {
            ok = saleRepository.insertSale({}, sale.lines, sale.sale, {}, sale.money, sale.stock).ok();
            done = true;
        });
        // Pumping instead of joining at once keeps the event loop turning while the worker saves.
        // A bare join would block this thread for the whole save, and the heartbeat would show
        // that as a stall.
        bench::pumpUntil([&] { return done.load(); });
        save.join();
        if (!ok) std::fprintf(stderr, "the sale was not saved\n");
        // Covers starting the thread, the save and the moment until the pump notices that it is
        // done, so it is slightly more than the save alone.
        commits.push_back(bench::msSince(commit));
        const double saved = bench::msSince(timed.clock);
        // Every query but the reminders' reads a table the sale writes.
        const bool reRun = bench::pumpUntil([&] {
            for (const auto& [slot, name] : kQueries)
                if (slot != Slot::upcomingReminders && timed.answers[slot].size() == before[slot]) return false;
            return true;
        });
        if (!reRun) std::fprintf(stderr, "not every query answered the sale\n");
        double lastAnswer = 0;
        for (const auto& [slot, name] : kQueries) {
            if (slot == Slot::upcomingReminders) continue;
            // The old count is the index of the first new answer: with one answer before the sale,
            // it is answers[1]. The time runs from the end of the save, so the commit is not in it
            // and is printed on its own line.
            const double answer = timed.answers[slot][before[slot]] - saved;
            afterSaleMs[slot].push_back(answer);
            lastAnswer = std::max(lastAnswer, answer);
        }
        (void)saveStart;
        allAfterSale.push_back(lastAnswer);
        // Recording stops before the cleanup below, whose waits on this thread do not belong to
        // the dashboard's stalls.
        beating = false;
        stalls.push_back(longest);
        // The cubit goes first, which ends its subscriptions; then the workers can run dry without
        // a watch asking for more. After that the upload queue is emptied, so entries do not pile
        // up from run to run, and the last wait keeps these writes out of the next run's answers.
        cubit.reset();
        client.waitForWorkers();
        bench::drainUploadQueue(db);
        bench::waitPastWatchThrottle();
    }

    // The graph's query alone over longer periods: its first answer through the repository (on
    // a worker, as the dashboard's) and its plain SQL, medians of 5.
    struct Period {
        const char* name;
        qint64 from;
        qint64 to;
    };
    const qint64 endOfToday = today.to.toMSecsSinceEpoch();
    const QDate lastDay = today.to.date();
    // The first two start at local midnight and share today's end. If today is 31 March, 30 days
    // back is 1 March at 0:00, so the span touches 31 calendar days.
    const std::vector<Period> periods{
        {"graph, last 30 days (weeks)", QDateTime(lastDay.addDays(-30), QTime(0, 0)).toMSecsSinceEpoch(), endOfToday},
        {"graph, last 365 days (months)", QDateTime(lastDay.addDays(-365), QTime(0, 0)).toMSecsSinceEpoch(),
         endOfToday},
        // The history's first year: its busiest, all sales (the vouchers are dated kind by kind).
        {"graph, first 365 days (months)", bench::kFirstDay, bench::kFirstDay + 365 * bench::kDay},
    };
    // `first` and `plain` are medians over the runs; `points` and `sales` come from the last run
    // that answered and show how much the graph had to draw.
    struct PeriodTimes {
        double first = 0;
        double plain = 0;
        qsizetype points = 0;
        double sales = 0;
    };
    std::vector<PeriodTimes> periodTimes;
    for (const Period& period : periods) {
        std::vector<double> first, plainRun;
        PeriodTimes t;
        for (int run = 0; run < 5; ++run) {
            // An optional, because an empty graph is an answer too: the wait ends when something
            // has been delivered, not when it has points. It is declared before `watch`, so the
            // subscription ends before the variable its callback writes to is gone.
            std::optional<QList<dashboard::SalesPurchaseGraphPoint>> got;
            QElapsedTimer clock;
            clock.start();
            const auto watch = dashboardFigures.watchSalesPurchaseGraph(
                business, period.from, period.to, [&](const QList<dashboard::SalesPurchaseGraphPoint>& p) { got = p; },
                TimedQueries::failed(period.name));
            if (!bench::pumpUntil([&] { return got.has_value(); }))
                std::fprintf(stderr, "%s: no answer\n", period.name);
            first.push_back(bench::msSince(clock));
            if (got) {
                t.points = got->size();
                // Back to zero for each answer, or five runs would print five times the sales.
                t.sales = 0;
                for (const auto& p : *got) t.sales += p.totalSales;
            }
            // Built before its clock starts, so the plain time is that of the statement alone.
            const auto q = dashboard::salesPurchaseGraphSql(business, period.from, period.to);
            QElapsedTimer plainClock;
            plainClock.start();
            (void)db.getAll(q.sql, q.params);
            plainRun.push_back(bench::msSince(plainClock));
        }
        t.first = bench::median(first);
        t.plain = bench::median(plainRun);
        periodTimes.push_back(t);
    }
    if (args.contains(QStringLiteral("--explain"))) {
        const auto q = dashboard::salesPurchaseGraphSql(business, periods.back().from, periods.back().to);
        std::printf("\n-- %s\n", periods.back().name);
        for (const auto& row : db.getAll(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql, q.params).rows)
            std::printf("   %s\n", qPrintable(row.at(3).toString()));
    }

    std::printf("\ndashboard on the large shop (%d runs; medians; ms)\n", kRuns);
    std::printf("%-36s %12s %14s %12s\n", "query", "first answer", "after a sale", "plain SQL");
    // The reminders have no times after a sale, so the dash is chosen without asking for the
    // median of an empty vector.
    for (const auto& [slot, name] : kQueries)
        std::printf("%-36s %12.1f %14s %12.1f\n", name, bench::median(firstMs[slot]),
                    slot == Slot::upcomingReminders ? "-" : qPrintable(QString::number(bench::median(afterSaleMs[slot]), 'f', 1)),
                    bench::median(plainMs[slot]));
    // One entry was pushed per period in the same order, so an index fits both vectors.
    for (size_t i = 0; i < periods.size(); ++i)
        std::printf("%-36s %12.1f %14s %12.1f   (%lld points, sales %.0f; budget <= 1000)\n", periods[i].name,
                    periodTimes[i].first, "-", periodTimes[i].plain, (long long)periodTimes[i].points,
                    periodTimes[i].sales);
    std::printf("\nwhole dashboard, last first answer: median %.1f, max %.1f (budget <= 1000)\n",
                bench::median(allFirst), maximum(allFirst));
    std::printf("after a 10-line sale, last re-run delivered: median %.1f, max %.1f (budget <= 300)\n",
                bench::median(allAfterSale), maximum(allAfterSale));
    std::printf("  the sale's commit itself: median %.1f\n", bench::median(commits));
    std::printf("window thread's longest stall meanwhile: median %.1f, max %.1f (budget <= 16)\n",
                bench::median(stalls), maximum(stalls));
    // The budgets are printed for the reader and not compared, so the exit code stays 0 however
    // long the queries took.
    return 0;
}
