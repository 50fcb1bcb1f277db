// Timed driver (not a test): the large shop of report_fixture.h with its party ledger, then the
// first answer of each party report's query through ReportRepository (a select run on the
// client's workers, delivered on this thread), median of 5, against the same SQL read directly on
// this thread (the plain baseline, same run), and the longest stretch without an event-loop turn
// while the heaviest of them runs.
#include "bench_timing.h"
#include "report_fixture.h"
#include "report_timing.h"
#include "reports/data/party_report_queries.h"
#include "reports/data/user_wise_transaction_queries.h"
#include "testing/user_wise_union_sql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace database::engine;
using bench::median;
using bench::msSince;
using bench::pumpUntil;
using bench::rowCount;

namespace {

// One timed report. The query is read directly for the plain figure and open starts the watched
// figure, so both must be built from the same arguments or the ratio compares two different reads.
struct Case {
    QString name;
    reports::ReportQuery query;
    // Starts the report's watch; calls the function it is given with the number of rows.
    std::function<WatchSubscription(std::function<void(int)>)> open;
};

}  // namespace

int main(int argc, char** argv) {
    bench::BenchRun run(argc, argv);
    // The names refer to parts of run.opened rather than copies, so run has to outlive every use
    // of them, including the repository below.
    auto& [dir, db, client] = run.opened;
    bench::fillReportFixture(*db);
    // This has to run before the product lookup below, which searches for a detail line of batch
    // B7 that this fill adds.
    bench::fillPartyReportFixture(*db);
    reports::ReportRepository repo(client);

    // The clock is the fixture's fixed moment, not the machine's, so the periods cover the same
    // rows on whatever day the driver runs. The day and month limits derived from it are in local
    // time.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(bench::kReportNow);
    const qint64 monthStart = QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0)).toMSecsSinceEpoch();
    // Counts back 366 days from the fixture's moment, so the span holds a full year even across a
    // leap day. It doesn't start on 1 January.
    const qint64 yearStart = bench::kReportNow - 366 * bench::kReportDay;
    const qint64 dayEnd = QDateTime(now.date(), QTime(23, 59, 59, 999)).toMSecsSinceEpoch();
    const QString business = bench::kReportBusiness;
    const QString party = bench::kPartyReportBusiest;
    // A product whose batches were bought and sold.
    const QString product = bench::firstText(
        *db, QStringLiteral("SELECT td.product_id FROM transaction_detail td WHERE td.batch_no = 'B7' LIMIT 1"));

    std::vector<Case> cases;
    const auto add = [&](QString name, reports::ReportQuery query,
                         std::function<WatchSubscription(std::function<void(int)>)> open) {
        cases.push_back({std::move(name), std::move(query), std::move(open)});
    };
    using namespace reports;
    add("all parties, balances now", allPartyReportQuery(bench::kReportNow, business), [&](auto done) {
        return watchAllPartyReportRows(repo, bench::kReportNow, business, rowCount<AllPartyReportRow>(done));
    });
    // The cases run after this loop has ended, so each lambda copies from, while the values
    // declared in main can be captured by reference.
    for (const auto& [label, from] : {std::pair{"month so far", monthStart}, std::pair{"whole year", yearStart}}) {
        const QString period = QString::fromLatin1(label);
        add("sale purchase by party, " + period, salePurchaseByPartySql(from, dayEnd, business),
            [&, from = from](auto done) {
                return watchSalePurchaseByPartyRows(repo, from, dayEnd, business,
                                                    rowCount<SalePurchaseByPartyRow>(done));
            });
        // The end of the period comes before its start here, the reverse of the sale purchase call
        // above. Both are qint64, so where they stand side by side a swap compiles silently.
        add("party statement, " + period, partyStatementSql(dayEnd, party, from), [&, from = from](auto done) {
            return watchPartyStatementRows(repo, dayEnd, party, from, rowCount<PartyStatementRow>(done));
        });
        // The answer is a single optional row, so it is reported as 1 or 0 rows. Only the period's
        // start is passed, as an opening balance has no end date.
        add("party opening balance, " + period, partyOpeningBalanceSql(party, from), [&, from = from](auto done) {
            return watchPartyOpeningBalance(repo, party, from,
                                            [done](const std::optional<AllPartyReportRow>& r) { done(r ? 1 : 0); });
        });
        add("party statement details, " + period, partyStatementDetailsSql(dayEnd, party, from),
            [&, from = from](auto done) {
                return watchPartyStatementDetailRows(repo, dayEnd, party, from, rowCount<PartyStatementRow>(done));
            });
        add("party by item, " + period, partyWiseItemQuery(dayEnd, party, from), [&, from = from](auto done) {
            return watchPartyWiseItemRows(repo, dayEnd, party, from, rowCount<PartyWiseItemRow>(done));
        });
        add("user-wise transactions, all users and kinds, " + period,
            userWiseTransactionQuery(dayEnd, from, std::nullopt, std::nullopt, business), [&, from = from](auto done) {
                return watchUserWiseTransactionRows(repo, dayEnd, from, std::nullopt, std::nullopt, business,
                                                    rowCount<UserWiseTransactionRow>(done));
            });
        {
            // The values bind by position: start, end, business, then four null strings. The start
            // comes first here, unlike in userWiseTransactionQuery.
            const reports::ReportQuery before{
                QString::fromLatin1(testing_support::kUserWiseUnionSql),
                {from, dayEnd, business, QVariant(QMetaType(QMetaType::QString)),
                 QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::QString)),
                 QVariant(QMetaType(QMetaType::QString))},
                {}};
            add("user-wise, before: the nine kinds' union, " + period, before, [&, before](auto done) {
                // The mapper returns 0 for each row because only the count is wanted, so this
                // case's watched time leaves out the cost of building row objects.
                return repo.watchRows<int>(
                    before, [](const ResultRow&) { return 0; }, rowCount<int>(done));
            });
        }
        add("items wise party, " + period, itemWisePartyQuery(dayEnd, product, from), [&, from = from](auto done) {
            return watchItemWisePartyRows(repo, dayEnd, product, from, rowCount<ItemWisePartyRow>(done));
        });
    }
    add("product picker, newest 50", reportProductPickQuery(business, {}), [&](auto done) {
        return watchReportProductPicks(repo, business, {}, rowCount<products::ProductPickItem>(done));
    });
    add("product picker, typed \"duct 9\"", reportProductPickQuery(business, QStringLiteral("duct 9")), [&](auto done) {
        return watchReportProductPicks(repo, business, QStringLiteral("duct 9"),
                                       rowCount<products::ProductPickItem>(done));
    });

    double worst = 0;
    size_t worstCase = 0;
    for (size_t c = 0; c < cases.size(); ++c) {
        const bench::FirstAnswers times = bench::timeFirstAnswers(
            *db, cases[c].query, 5, [&](auto done) { return cases[c].open([done](int n) { done(n); }); });
        const std::vector<double> watched = times.watched(), plain = times.plain();
        const int rows = int(times.rows());
        // The plan is read after the case's five runs, so it can't warm the cache for them or
        // enter their medians.
        if (qEnvironmentVariableIsSet("BENCH_PLAN")) {
            // The query plan, to see which index each step takes.
            const QueryResult plan = db->getAll("EXPLAIN QUERY PLAN " + cases[c].query.sql, cases[c].query.params);
            for (const auto& r : plan.rows) std::printf("    plan: %s\n", r.back().toString().toUtf8().constData());
        }
        // The floor of 0.001 ms avoids a division by zero. Medians of 12 ms watched and 8 ms plain
        // print a ratio of 1.50.
        std::printf("%-56s %9.2f ms  plain %9.2f ms  ratio %5.2f  (%d rows)\n", cases[c].name.toUtf8().constData(),
                    median(watched), median(plain), median(watched) / std::max(0.001, median(plain)), rows);
        // The heaviest case is chosen by watched time, not by ratio: 40 ms at ratio 1.1 beats 5 ms
        // at ratio 3. On a tie the earlier case stays.
        if (median(watched) > worst) {
            worst = median(watched);
            worstCase = c;
        }
    }

    // The window while the slowest report runs beside it.
    bool got = false;
    // Declared outside the starting lambda so the subscription lasts through the wait, and after
    // got so it is destroyed before the flag its callback writes.
    WatchSubscription watch;
    const double gap =
        bench::longestLoopGap([&] { watch = cases[worstCase].open([&](int) { got = true; }); }, [&] { return got; });
    std::printf("%-56s %9.2f ms  (while \"%s\" runs)\n", "longest time without an event-loop turn", gap,
                cases[worstCase].name.toUtf8().constData());
    // The figures are only printed, so a slow report doesn't change the exit code.
    return 0;
}
