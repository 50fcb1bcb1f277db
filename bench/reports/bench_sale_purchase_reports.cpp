// Timed driver (not a test): the large shop of report_fixture.h with the brands, purchases and sale
// returns of fillSalePurchaseReportFixture, then each sales and purchase report's first answer
// through its repository function (run on the client's workers, delivered on this thread), median
// of 5, against the same SQL read directly on this thread (the plain baseline, same run), over
// today, the month so far and the whole year.
#include "bench_timing.h"
#include "report_fixture.h"
#include "report_timing.h"
#include "reports/data/sale_purchase_report_queries.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace database::engine;
using namespace reports;
using bench::median;
using bench::msSince;
using bench::pumpUntil;

namespace {

using Period = bench::ReportPeriod;

// One report: its query for the period and its repository road, answering the row count.
struct Report {
    const char* name;
    // Its SQL is used twice: once under EXPLAIN QUERY PLAN and then for the plain baseline reads.
    // It has to select the same rows as `watch` does for the same period, or the printed ratio
    // compares different work.
    std::function<ReportQuery(const Period&)> query;
    // Opens the report and calls the callback with a row count when the answer arrives. The
    // subscription it returns is cancelled by the timing loop after the wait, before the plain
    // read starts.
    std::function<WatchSubscription(const Period&, std::function<void(qsizetype)>)> watch;
};

}  // namespace

// Fills the shop, describes each report as a pair of query and watch, prints the query plans, then
// times the reports over the periods and prints one table row per report and period. The exit code
// is 0 even when an answer timed out; that shows only on stderr.
int main(int argc, char** argv) {
    bench::BenchRun run(argc, argv);
    auto& [dir, db, client] = run.opened;
    // This fill expects an empty database and must come first: the next one adds its brands,
    // purchases and returns to the products and parties written here.
    bench::fillReportFixture(*db);
    bench::fillSalePurchaseReportFixture(*db);
    ReportRepository repo(client);

    // Ordering by name makes the choice of brand independent of the order in which rows were
    // stored.
    const QString firstBrand =
        bench::firstText(*db, QStringLiteral("SELECT id FROM product_brands ORDER BY name LIMIT 1"));
    // The product the item-wise report opens on: the newest, as the picker lists them.
    const QString product =
        bench::firstText(*db, QStringLiteral("SELECT id FROM products ORDER BY created_at DESC LIMIT 1"));

    // `true` puts today at index 0, which the query plan loop below relies on.
    const std::vector<Period> periods = bench::reportPeriods(true);

    // The lambdas capture `repo`, `firstBrand` and `product` by reference, so those must outlive
    // this list. `done` arrives as a std::function taking a qsizetype, from which rowCount deduces
    // its count type.
    const std::vector<Report> reports{
        {"brand-wise sales (first brand)",
         [&](const Period& p) { return brandWiseReportQuery(BrandWiseReportKind::sales, firstBrand, p.start, p.end); },
         [&](const Period& p, auto done) {
             return watchBrandWiseSalesReportRows(repo, firstBrand, p.start, p.end,
                                                  bench::rowCount<BrandWiseReportRow>(done), {});
         }},
        {"brand-wise purchases (first brand)",
         [&](const Period& p) {
             return brandWiseReportQuery(BrandWiseReportKind::purchase, firstBrand, p.start, p.end);
         },
         [&](const Period& p, auto done) {
             return watchBrandWisePurchaseReportRows(repo, firstBrand, p.start, p.end,
                                                     bench::rowCount<BrandWiseReportRow>(done), {});
         }},
        {"discounts", [&](const Period& p) { return discountReportQuery(p.start, p.end); },
         [&](const Period& p, auto done) {
             return watchDiscountReportRows(repo, p.start, p.end, bench::rowCount<DiscountReportRow>(done));
         }},
        {"item-wise sales",
         [&](const Period& p) { return itemWiseSaleAndPurchaseQuery(p.start, p.end, true, product); },
         [&](const Period& p, auto done) {
             return watchItemWiseSaleAndPurchaseRows(repo, p.start, p.end, true, product,
                                                     bench::rowCount<ItemWiseSaleAndPurchaseRow>(done));
         }},
        {"item-wise purchases",
         [&](const Period& p) { return itemWiseSaleAndPurchaseQuery(p.start, p.end, false, product); },
         [&](const Period& p, auto done) {
             // The false flag selects purchases. The query above and this call must carry the same
             // flag to stay comparable.
             return watchItemWiseSaleAndPurchaseRows(repo, p.start, p.end, false, product,
                                                     bench::rowCount<ItemWiseSaleAndPurchaseRow>(done));
         }},
        {"sales transactions, every row (the PDF's read)",
         [&](const Period& p) { return transactionReportQuery(true, TransactionReportKind::both, p.start, p.end); },
         [&](const Period& p, auto done) {
             return watchSalesTransactionReportRows(repo, p.start, p.end, TransactionReportKind::both,
                                                    bench::rowCount<SaleAndPurchaseRow>(done));
         }},
        // The screen pages the vouchers: its first answer is the first page and the totals.
        {"sales transactions, first page (100 rows)",
         [&](const Period& p) {
             const PagedQuerySpec spec = transactionReportPages(true, TransactionReportKind::both, p.start, p.end);
             // The page size is appended last because the added placeholder is the last one in the
             // statement. It must equal the 100 passed to the watch below.
             return ReportQuery{spec.rowsSql + QStringLiteral(" LIMIT ?"), spec.params + QVariantList{100}, {}};
         },
         [&](const Period& p, auto done) {
             return watchTransactionReportFirstRows(repo, true, p.start, p.end, TransactionReportKind::both, 100,
                                                    bench::rowCount<SaleAndPurchaseRow>(done));
         }},
        {"sales transactions, totals",
         [&](const Period& p) {
             return transactionReportTotalsQuery(true, TransactionReportKind::both, p.start, p.end);
         },
         [&](const Period& p, auto done) {
             // The totals come as one value and not as a list, so a fixed 1 is reported as the row
             // count.
             return readTransactionReportTotals(repo, true, p.start, p.end, TransactionReportKind::both,
                                                [done](const SaleAndPurchaseTotals&) { done(1); });
         }},
        {"purchase transactions (all types)",
         [&](const Period& p) { return transactionReportQuery(false, TransactionReportKind::both, p.start, p.end); },
         [&](const Period& p, auto done) {
             return watchPurchaseTransactionReportRows(repo, p.start, p.end, TransactionReportKind::both,
                                                       bench::rowCount<SaleAndPurchaseRow>(done));
         }},
        // Sale details pages its cards: the first page (kept live) and the count answer the opening.
        {"sale details, first page (40 cards)",
         [&](const Period& p) {
             const PagedQuerySpec spec = saleDetailsReportSql(p.start, p.end, QString());
             // `?4` binds the fourth value, so this relies on the spec supplying exactly three
             // parameters before the page size.
             return ReportQuery{spec.rowsSql + QStringLiteral(" LIMIT ?4"), spec.params + QVariantList{40}, {}};
         },
         [&](const Period& p, auto done) {
             return watchSaleDetailsReportCards(repo, p.start, p.end, QString(), 40,
                                                bench::rowCount<SaleDetailsReportCard>(done));
         }},
        {"sale details, count of cards",
         [&](const Period& p) {
             const PagedQuerySpec spec = saleDetailsReportSql(p.start, p.end, QString());
             return ReportQuery{spec.countSql, spec.params, {}};
         },
         [&](const Period& p, auto done) {
             // The PagedQuery is shared with the answer callback, which keeps it alive after this
             // lambda has returned and the answer is still pending.
             auto query = std::make_shared<PagedQuery>(repo.pagedRows(saleDetailsReportSql(p.start, p.end, QString())));
             // The rows column shows 1 here, for the single row a count query gives, and not the
             // number of cards.
             return query->readCount([query, done](int) { done(1); }, {});
         }},
        {"sale details, last page (40 cards)",
         [&](const Period& p) {
             const PagedQuerySpec spec = saleDetailsReportSql(p.start, p.end, QString());
             // This count is taken while the query is being built, before any timer starts, so it
             // is no part of the plain figure.
             const int count = repo.pagedRows(spec).count();
             // The offset takes the last 40 cards, not a page aligned to multiples of 40: 95 cards
             // give offset 55 and 40 rows. With 25 cards the offset is held at 0 and all 25 come
             // back.
             return ReportQuery{spec.rowsSql + QStringLiteral(" LIMIT 40 OFFSET ?4"),
                                spec.params + QVariantList{std::max(0, count - 40)}, {}};
         },
         [&](const Period& p, auto done) {
             auto query = std::make_shared<PagedQuery>(repo.pagedRows(saleDetailsReportSql(p.start, p.end, QString())));
             // Unlike the count in the query above, this one runs after the timer has started, so
             // its time is included in the first-answer figure.
             const int count = query->count();
             return query->readRows<QList<SaleDetailsReportCard>>(
                 std::max(0, count - 40), 40, saleDetailsCardsOf,
                 [query, done](const QList<SaleDetailsReportCard>& cards) { done(cards.size()); }, {});
         }},
    };

    // How SQLite reads each query over today: a full scan of a large table shows here.
    for (const Report& r : reports) {
        const ReportQuery q = r.query(periods[0]);
        // With this prefix SQLite returns its plan as rows instead of running the report.
        const QueryResult plan = db->getAll(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql, q.params);
        std::printf("plan of %s:\n", r.name);
        for (int i = 0; i < int(plan.rows.size()); ++i)
            std::printf("  %s\n", plan.value(i, QStringLiteral("detail")).toString().toUtf8().constData());
    }
    std::printf("%-36s %-13s %12s %12s %7s %8s\n", "report", "period", "first (ms)", "plain (ms)", "ratio", "rows");
    for (const Report& r : reports) {
        for (const Period& p : periods) {
            // The query is built once and reused for the five runs. Cancelling the watch before
            // each plain read keeps it from staying open during the baseline.
            const bench::FirstAnswers times = bench::timeFirstAnswers(
                *db, r.query(p), 5, [&](auto done) { return r.watch(p, done); },
                [](WatchSubscription& watch) { watch.cancel(); });
            // A run that timed out still enters the median with the time it waited, about 10,000
            // ms, so a message here means the figure in the table is not a real answer time.
            for (const bench::FirstAnswerRun& each : times.runs)
                if (!each.answered) std::fprintf(stderr, "%s: no answer in 10 s\n", r.name);
            const std::vector<double> watched = times.watched(), plain = times.plain();
            // The count comes from the latest answer over the runs, and is -1 if none arrived.
            const qsizetype rows = times.rows();
            // The floor of 0.001 ms avoids dividing by zero when the plain read is too quick to
            // measure. A watched median of 3 ms over a plain one of 2 ms prints 1.50. The cast
            // matches `%lld`, as the width of qsizetype depends on the platform.
            std::printf("%-36s %-13s %12.2f %12.2f %7.2f %8lld\n", r.name, p.name, median(watched), median(plain),
                        median(watched) / std::max(0.001, median(plain)), (long long)rows);
        }
    }
    return 0;
}
