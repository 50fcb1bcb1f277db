// Timed driver (not a test): the large shop of report_fixture.h with its returns and shop-borne
// charges (fillProfitReportFixture), then the three profit reports on the report frame's road.
// For each report over the month so far and over the whole year: its first answer through
// ReportRepository (run on the client's workers, delivered on this thread) against the same SQL
// read directly on this thread (the plain baseline, same run), the longest stretch without an
// event-loop turn while the year's answer is computed, and, for the two live reports, the
// month's answer after a voucher save (a commit to "transaction").
#include "bench_timing.h"
#include "report_fixture.h"
#include "report_timing.h"
#include "reports/data/profit_loss_queries.h"

#include "database/engine/item_figures.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace database::engine;
using bench::median;
using bench::msSince;

namespace {

using Period = bench::ReportPeriod;

struct Report {
    const char* name;
    std::function<reports::ReportQuery(qint64, qint64)> query;
    // Opens the report's watch; calls back with the row count of every answer.
    std::function<WatchSubscription(reports::ReportRepository&, qint64, qint64, std::function<void(qsizetype)>)> open;
    bool live;
};

template <typename Row, typename Watch>
std::function<WatchSubscription(reports::ReportRepository&, qint64, qint64, std::function<void(qsizetype)>)>
profitOpener(Watch watch) {
    return [watch](reports::ReportRepository& r, qint64 start, qint64 end, std::function<void(qsizetype)> onCount) {
        return watch(r, start, end, [onCount](const QList<Row>& rows) { onCount(rows.size()); }, {});
    };
}

// Up to a minute for an answer: a year's answer can take seconds.
constexpr int kProfitWaitMs = 60000;

}  // namespace

int main(int argc, char** argv) {
    bench::BenchRun run(argc, argv);
    auto& [dir, db, client] = run.opened;
    bench::fillReportFixture(*db);
    bench::fillProfitReportFixture(*db);
    reports::ReportRepository repository(client);

    // What making the item-wise reports' kept figures whole costs (a file's first open with them,
    // an apply touching very many products): every sale line and return line summed once.
    {
        const EngineTable figures = itemFigureTables().front();
        QElapsedTimer t;
        t.start();
        db->writeTransaction([&](WriteContext& ctx) {
            ctx.execute(QStringLiteral("DELETE FROM \"%1\"").arg(kProductDaySales));
            ctx.execute(figures.derived->fill);
        });
        const qint64 rows = db->getAll(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(kProductDaySales)).rows.front().at(0).toLongLong();
        std::printf("%-72s %9.2f ms (%lld rows)\n", "product_day_sales made whole from every line", msSince(t),
                    static_cast<long long>(rows));
    }

    const std::vector<Period> periods = bench::reportPeriods();
    const std::vector<Report> profitReports{
        {"profit and loss", reports::profitAndLossQuery,
         profitOpener<reports::ProfitAndLossRow>(reports::watchProfitAndLossRows), false},
        {"invoice-wise profit", reports::invoiceWiseProfitLossQuery,
         profitOpener<reports::InvoiceWiseProfitLossRow>(reports::watchInvoiceWiseProfitLossRows), true},
        // The screen pages the invoices: its first answer is the first page (kept live) and the count.
        {"invoice-wise profit, first page (100 rows)",
         [](qint64 start, qint64 end) {
             const PagedQuerySpec spec = reports::invoiceWiseProfitLossPages(start, end, QString());
             return reports::ReportQuery{spec.rowsSql + QStringLiteral(" LIMIT ?"), spec.params + QVariantList{100}, {}};
         },
         [](reports::ReportRepository& r, qint64 start, qint64 end, std::function<void(qsizetype)> onCount) {
             return reports::watchInvoiceWiseProfitLossFirstRows(
                 r, start, end, QString(), 100,
                 [onCount](const QList<reports::InvoiceWiseProfitLossRow>& rows) { onCount(rows.size()); }, {});
         },
         true},
        {"invoice-wise profit, count of rows",
         [](qint64 start, qint64 end) {
             const PagedQuerySpec spec = reports::invoiceWiseProfitLossPages(start, end, QString());
             return reports::ReportQuery{spec.countSql, spec.params, {}};
         },
         [](reports::ReportRepository& r, qint64 start, qint64 end, std::function<void(qsizetype)> onCount) {
             auto query = std::make_shared<PagedQuery>(r.pagedRows(reports::invoiceWiseProfitLossPages(start, end, QString())));
             return query->readCount([query, onCount](int) { onCount(1); }, {});
         },
         false},
        {"item-wise profit", [](qint64 start, qint64 end) { return reports::profitLossByItemQuery(start, end); },
         profitOpener<reports::ProfitLossByItemReportRow>(reports::watchProfitLossByItemRows), true},
    };

    // Where the month's queries read a whole table instead of an index.
    for (const Report& r : profitReports) {
        const reports::ReportQuery q = r.query(periods[0].start, periods[0].end);
        const QueryResult plan = db->getAll(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql, q.params);
        QStringList scans;
        for (const QVariantList& row : plan.rows) {
            const QString detail = row.value(3).toString();
            static const QStringList kTables{"sales",        "sale_details", "sale_returns", "sale_return_details",
                                             "transaction",  "expenses",     "others_income",
                                             "sale_additional_charges",      "products"};
            const QString table = detail.section(QLatin1Char(' '), 1, 1);
            if (detail.startsWith(QLatin1String("SCAN ")) && kTables.contains(table) &&
                !detail.contains(QLatin1String("USING")))
                scans << detail;
        }
        std::printf("%s: full scans in the month's plan: %s\n", r.name,
                    scans.isEmpty() ? "none" : scans.join(QStringLiteral("; ")).toUtf8().constData());
    }

    for (const Report& r : profitReports) {
        for (const Period& p : periods) {
            const int runs = &p == &periods[0] ? 10 : 5;
            const bench::FirstAnswers times = bench::timeFirstAnswers(
                *db, r.query(p.start, p.end), runs, [&](auto done) { return r.open(repository, p.start, p.end, done); },
                [&](WatchSubscription& watch) {
                    watch.cancel();
                    client.waitForWorkers();
                },
                kProfitWaitMs);
            for (const bench::FirstAnswerRun& each : times.runs)
                if (each.plainRows != std::max<qsizetype>(each.rows, 0)) std::fprintf(stderr, "row counts differ\n");
            const std::vector<double> watched = times.watched(), plain = times.plain();
            const qsizetype rows = std::max<qsizetype>(times.rows(), 0);
            std::printf("%-72s %9.2f ms (%lld rows)\n",
                        QStringLiteral("%1, %2: first answer (median of %3)").arg(r.name, p.name).arg(runs).toUtf8().constData(),
                        median(watched), (long long)rows);
            std::printf("%-72s %9.2f ms\n",
                        QStringLiteral("  baseline: the same SQL read on this thread").toUtf8().constData(), median(plain));
            std::printf("%-72s %9.2f\n", "  ratio", median(watched) / std::max(0.001, median(plain)));
        }
        bool got = false;
        WatchSubscription watch;
        const double gap = bench::longestLoopGap(
            [&] { watch = r.open(repository, periods[1].start, periods[1].end, [&](qsizetype) { got = true; }); },
            [&] { return got; }, kProfitWaitMs);
        std::printf("%-72s %9.2f ms\n",
                    QStringLiteral("  longest time without an event-loop turn, whole year").toUtf8().constData(), gap);
    }

    // What the year's statement spends its time on: each of its parts read alone.
    {
        const reports::ReportQuery q = reports::profitAndLossQuery(periods[1].start, periods[1].end);
        const QString withParts = q.sql.left(q.sql.indexOf(QStringLiteral("SELECT 'Sales'")));
        for (const char* part : {"other_income", "tbl_sales", "tbl_additional_charges", "tbl_sales_return", "sales_cogs",
                                 "return_cogs", "tbl_expenses"}) {
            std::vector<double> times;
            for (int run = 0; run < 3; ++run) {
                QElapsedTimer t;
                t.start();
                db->getAll(withParts + QStringLiteral("SELECT * FROM ") + QString::fromLatin1(part), q.params);
                times.push_back(msSince(t));
            }
            std::printf("%-72s %9.2f ms\n",
                        QStringLiteral("  profit and loss, whole year, the part %1 alone (median of 3)").arg(part).toUtf8().constData(),
                        median(times));
        }
    }

    // A voucher save (a money row) re-runs the two live reports of the month.
    for (const Report& r : profitReports) {
        if (!r.live) continue;
        const bench::WatchFigures live = bench::measureWatch(
            *db, 10,
            [&](int i) {
                db->execute(QStringLiteral("INSERT INTO \"transaction\" (id, business_id, created_by, created_at, "
                                           "transaction_type_id, transaction_date, total_amount) "
                                           "VALUES (?, ?, 'u1', ?, 'tt-expense', ?, 10)"),
                            {QUuid::createUuid().toString(QUuid::WithoutBraces), bench::kReportBusiness,
                             bench::kReportNow, bench::kReportNow - i});
            },
            [&](std::function<void()> onAnswer) {
                return r.open(repository, periods[0].start, periods[0].end, [onAnswer](qsizetype) { onAnswer(); });
            });
        std::printf("%-72s %9.2f ms\n",
                    QStringLiteral("%1, month so far: after a voucher save (median of 10)").arg(r.name).toUtf8().constData(),
                    live.reemitMs);
    }
    return 0;
}
