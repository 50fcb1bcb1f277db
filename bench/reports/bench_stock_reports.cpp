// Timed driver (not a test): the large shop of report_fixture.h with its stock (brands, opening
// entries, the server's summary, 5,000 stock rows waiting in the upload queue), then the stock
// reports' first answers through ReportRepository (watched or read-once selects run on the
// client's workers, delivered on this thread) against the same SQL read directly on this thread
// (the plain baseline, same run): the stock summary, the brand-wise stock and re-order reports of
// one brand, the item detail ledger of one product (today and the whole year) and its picker's
// search; the longest stretch without an event-loop turn while the stock summary runs; the stock
// summary after a local sale; and the stock summary's PDF laid out for its first rows.
#include "bench_timing.h"
#include "report_fixture.h"
#include "report_timing.h"
#include "reports/data/stock_report_queries.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace database::engine;
using bench::median;
using bench::msSince;
using bench::pumpUntil;

namespace {

void line(const QString& what, double ms, const QString& tail = {}) {
    std::printf("%-78s %9.3f ms %s\n", what.toUtf8().constData(), ms, tail.toUtf8().constData());
}

// The first answer of a report (median of `runs`) beside the plain read of its SQL.
template <typename Row, typename Start>
void timeReport(SyncDatabase& db, const QString& name, const reports::ReportQuery& query, int runs, Start start) {
    const bench::FirstAnswers times = bench::timeFirstAnswers(
        db, query, runs, [&](auto done) { return start([done](const QList<Row>& r) { done(r.size()); }); },
        [](WatchSubscription& watch) { watch.cancel(); });
    for (const bench::FirstAnswerRun& r : times.runs)
        if (r.plainRows != std::max<qsizetype>(r.rows, 0))
            std::fprintf(stderr, "%s: row counts differ\n", qPrintable(name));
    const std::vector<double> watched = times.watched(), plain = times.plain();
    const qsizetype rows = std::max<qsizetype>(times.rows(), 0);
    line(name + QStringLiteral(": first answer (median of %1)").arg(runs), median(watched),
         QStringLiteral("(%1 rows; plain read %2 ms, ratio %3)")
             .arg(rows)
             .arg(median(plain), 0, 'f', 3)
             .arg(median(watched) / std::max(0.001, median(plain)), 0, 'f', 2));
}

// The statement's query plan, one step a line.
void printPlan(SyncDatabase& db, const QString& name, const reports::ReportQuery& query) {
    std::printf("query plan of %s:\n", qPrintable(name));
    const QueryResult plan = db.getAll(QStringLiteral("EXPLAIN QUERY PLAN ") + query.sql, query.params);
    for (const auto& row : plan.rows) std::printf("    %s\n", qPrintable(row.back().toString()));
}

// The median of `runs` plain reads of the statement on this thread.
double plainMedian(SyncDatabase& db, const reports::ReportQuery& query, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        db.getAll(query.sql, query.params);
        times.push_back(msSince(t));
    }
    return median(times);
}

}  // namespace

int main(int argc, char** argv) {
    bench::BenchRun run(argc, argv);
    auto& [dir, db, client] = run.opened;
    bench::fillReportFixture(*db);
    bench::fillStockReportFixture(*db, client);
    reports::ReportRepository reports(client);
    const QString business = bench::kReportBusiness;

    // The stock summary, with the 5,000 waiting stock rows.
    timeReport<reports::StockSummaryRow>(
        *db, "stock summary, 5,000 stock rows waiting", reports::stockSummaryReportQuery(business), 5,
        [&](auto deliver) { return reports::queryStockSummaryReport(reports, business, deliver); });

    // Where the stock summary's time goes: the order, and the rows without their mapping.
    {
        reports::ReportQuery byQuantityOnly = reports::stockSummaryReportQuery(business);
        byQuantityOnly.sql.replace(QStringLiteral("ORDER BY quantity ASC, p.\"name\" ASC"),
                                   QStringLiteral("ORDER BY quantity ASC"));
        reports::ReportQuery unordered = reports::stockSummaryReportQuery(business);
        unordered.sql.replace(QStringLiteral(" ORDER BY quantity ASC, p.\"name\" ASC"), QString());
        line("lever: stock summary ordered by quantity alone, plain read (median of 3)", plainMedian(*db, byQuantityOnly, 3));
        line("lever: stock summary without an order, plain read (median of 3)", plainMedian(*db, unordered, 3));
        reports::ReportQuery noQueue = reports::stockSummaryReportQuery(business);
        printPlan(*db, "the stock summary", noQueue);
    }

    // One brand's 500 products; the window start as the state object binds it.
    const qint64 window = reports::lastThirtyDaysStart(QDateTime::fromMSecsSinceEpoch(bench::kReportNow));
    const QString brand = QStringLiteral("brand-7");
    timeReport<reports::StockListItem>(
        *db, "brand-wise stock report, one brand", reports::brandWiseStockReportSql(brand, false, window, business), 10,
        [&](auto deliver) {
            return reports::watchBrandStockReportRows(reports, brand, false, window, business, deliver);
        });
    printPlan(*db, "the brand-wise stock report", reports::brandWiseStockReportSql(brand, false, window, business));
    timeReport<reports::StockListItem>(
        *db, "re-order report, one brand", reports::brandWiseStockReportSql(brand, true, window, business), 10,
        [&](auto deliver) {
            return reports::watchBrandStockReportRows(reports, brand, true, window, business, deliver);
        });

    // One product's ledger, today and over the year; the product the picker shows first.
    const QueryResult first = db->getAll(reports::itemDetailsProductSearchQuery(business, {}, 1).sql, {business});
    const QString productId = first.rows.front().at(0).toString();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(bench::kReportNow);
    const qint64 dayStart = QDateTime(now.date(), QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 dayEnd = QDateTime(now.date(), QTime(23, 59, 59, 999)).toMSecsSinceEpoch();
    const qint64 yearStart = bench::kReportNow - 366 * bench::kReportDay;
    for (const auto& [name, start] : {std::pair{"today", dayStart}, std::pair{"whole year", yearStart}}) {
        const qint64 from = start;
        timeReport<reports::ItemDetailsReportRow>(
            *db, QStringLiteral("item detail report, one product, %1").arg(QLatin1String(name)),
            reports::itemDetailsReportSql(productId, from, dayEnd), 10, [&](auto deliver) {
                return reports::watchItemDetailsReportRows(reports, from, dayEnd, productId, deliver);
            });
    }
    printPlan(*db, "the item detail picker", reports::itemDetailsProductSearchQuery(business, {}, 50));
    for (const QString& text : {QString(), QStringLiteral("Product 4242"), QStringLiteral("zzz")}) {
        timeReport<products::ProductPickItem>(
            *db, QStringLiteral("item detail picker, \"%1\"").arg(text),
            reports::itemDetailsProductSearchQuery(business, text, reports::kItemDetailsPickerPage), 10,
            [&](auto deliver) {
                return reports::searchItemDetailsProducts(reports, business, text, reports::kItemDetailsPickerPage,
                                                          deliver);
            });
    }

    // The window while the stock summary runs beside it.
    {
        bool got = false;
        WatchSubscription watch;
        const double gap = bench::longestLoopGap(
            [&] {
                watch = reports::queryStockSummaryReport(reports, business,
                                                         [&](const QList<reports::StockSummaryRow>&) { got = true; });
            },
            [&] { return got; });
        line("longest time without an event-loop turn while the stock summary runs", gap);
    }

    // A sale of one piece on this device re-runs the open stock summary.
    {
        int k = 0;
        const bench::WatchFigures live = bench::measureWatch(
            *db, 5,
            [&](int i) {
                const QString voucher = QStringLiteral("bench-sale-%1").arg(i);
                db->execute(QStringLiteral("INSERT INTO \"transaction\" (id, business_id, created_by, created_at, "
                                           "transaction_type_id, transaction_date) VALUES (?, ?, 'u1', ?, 'tt-sale', ?)"),
                            {voucher, business, bench::kReportNow, bench::kReportNow});
                db->execute(QStringLiteral("INSERT INTO transaction_detail (id, business_id, created_by, created_at, "
                                           "transaction_id, product_id, quantity, unit_price, total_amount) "
                                           "VALUES (?, ?, 'u1', ?, ?, ?, 1, 100, 100)"),
                            {voucher + "-l", business, bench::kReportNow, voucher, productId});
                ++k;
            },
            [&](std::function<void()> onAnswer) {
                return reports::queryStockSummaryReport(
                    reports, business, [onAnswer](const QList<reports::StockSummaryRow>&) { onAnswer(); });
            });
        line("stock summary after a local sale of one line (median of 5)", live.reemitMs);
    }
    std::printf("upload queue at the end: %lld transactions\n",
                static_cast<long long>(db->pendingTransactionCount()));
    return 0;
}
