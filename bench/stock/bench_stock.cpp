// Timed driver (not a test): 100,000 products, 1,000,000 ledger lines over 100,000 vouchers and
// one stock summary row per product, downloaded as the sync worker applies them; then 1,000 ledger
// lines written on this device that wait in the upload queue. Measures the stock list's first
// load and its re-emission after a one-line commit, getCurrentStock, and one product's batch-wise
// stock; the stock list screen (lowest stock first), watched whole and read in pages; and the
// window's longest stall while a search is typed into that screen.
#include "bench_timing.h"
#include "download_fill.h"
#include "first_page_feed.h"
#include "stall_meter.h"
#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"
#include "stock/data/stock_list.h"
#include "stock/data/stock_repository.h"
#include "stock/state/stock_list_cubit.h"
#include "testing/master_rows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace database::engine;
using bench::median;
using bench::timeFirstEmission;

namespace {

// "--small" divides both by 100 (a quick look at the figures' shape, not the budget's database).
int kProducts = 100000;
// Neither count is constant, because main divides both by 100 for "--small", so code that reads
// them has to run after that step. The fill relies on the product count being a multiple of 5 (the
// batch openings) and even (the lot of a ledger line, see below).
int kVouchers = 100000;
constexpr int kLinesPerVoucher = 10;
constexpr qint64 kFirstDay = 1'700'000'000'000;
// A day in milliseconds (24 * 60 * 60 * 1000), the unit of every date written below.
constexpr qint64 kDay = 86'400'000;

// The one place that forms a product's id. The fill, the local vouchers and the timed picks all go
// through it, so a change of the form here keeps them in step.
QString productId(int i) { return QStringLiteral("p-%1").arg(i); }
// Every fifth product keeps its stock in two batches.
bool batchWise(int product) { return product % 5 == 0; }
// The type of voucher `v`: one in ten an opening entry, three a purchase, six a sale.
const char* typeOf(int v) {
    // For example v = 20 gives 0 (opening entry), v = 23 gives 3 (purchase) and v = 27 gives 7
    // (sale).
    const int r = v % 10;
    return r == 0 ? "tt-product_opening_entry" : r < 4 ? "tt-purchase" : "tt-sale";
}

// Builds the downloaded part of the database table by table. Each call names a table, a row count
// and a function that makes row i from its index alone, so a run with the same counts yields the
// same rows. The lookup rows come first, since products refer to them by the fixed ids unit-1,
// cat-1 and brand-1.
void fillDatabase(SyncDatabase& db) {
    const auto types = testing_support::transactionTypeRows(
        {"product_opening_entry", "purchase", "sale", "sale_return", "product_damage", "purchase_return"});
    bench::fillThroughDownload(db, "transaction_type", int(types.size()), [&](int i) { return types[size_t(i)]; });
    bench::fillThroughDownload(db, "mst_tbl_units", 1, [](int) {
        return std::pair{QString("unit-1"), QJsonObject{{"name", "Piece"}, {"short_name", "pc"}, {"is_global", 1}}};
    });
    bench::fillThroughDownload(db, "product_categories", 1, [](int) {
        return std::pair{QString("cat-1"), QJsonObject{{"name", "Grocery"}, {"is_global", 1}, {"is_parent", 1}}};
    });
    bench::fillThroughDownload(db, "product_brands", 1, [](int) {
        return std::pair{QString("brand-1"), QJsonObject{{"name", "Acme"}, {"is_global", 1}}};
    });
    std::printf("filling %d products...\n", kProducts);
    bench::fillThroughDownload(db, "products", kProducts, [](int i) {
        // The number is padded to six digits, so product 42 is "Product 000042". The search typed
        // further down counts on this form, and the barcode stays unique because the index is
        // added to it.
        return std::pair{productId(i), QJsonObject{{"name", QStringLiteral("Product %1").arg(i, 6, 10, QChar('0'))},
                                                   {"barcode", QString::number(8900000000000LL + i)},
                                                   {"category_id", "cat-1"},
                                                   {"brand_id", "brand-1"},
                                                   {"unit_id", "unit-1"},
                                                   {"purchase_price", 10.0},
                                                   {"mrp_price", 12.0},
                                                   {"is_manage_stock", 1},
                                                   {"is_serialized", 0},
                                                   {"is_batch_wise", batchWise(i) ? 1 : 0}}};
    });
    std::printf("filling batch openings and %d vouchers...\n", kVouchers);
    // Two openings for each batch-wise product: entries 0 and 1 belong to p-0, 2 and 3 to p-5, and
    // 39,998 and 39,999 to p-99995. i / 2 is an integer division, which is what pairs them. The
    // even entry is LOT-0 and expires after 400 days, the odd one is LOT-1 and expires after 600.
    bench::fillThroughDownload(db, "product_opening_entry", kProducts / 5 * 2, [](int i) {
        return std::pair{QStringLiteral("o-%1").arg(i),
                         QJsonObject{{"product_id", productId((i / 2) * 5)},
                                     {"batch_no", QStringLiteral("LOT-%1").arg(i % 2)},
                                     {"mfg_date", double(kFirstDay)},
                                     {"exp_date", double(kFirstDay + (400 + 200 * (i % 2)) * kDay)},
                                     {"quantity", 5.0}}};
    });
    // The vouchers are spread evenly over 1,000 days: of 100,000 vouchers, number 50,000 falls on
    // day 500. The index is widened to 64 bits before multiplying, because the product reaches
    // about 8.6e15, far beyond an int.
    bench::fillThroughDownload(db, "transaction", kVouchers, [](int v) {
        return std::pair{QStringLiteral("t-%1").arg(v),
                         QJsonObject{{"transaction_type_id", typeOf(v)},
                                     {"transaction_date", double(kFirstDay + qint64(v) * 1000 * kDay / kVouchers)},
                                     {"total_amount", 100.0}}};
    });
    std::printf("filling %d ledger lines and the stock summary...\n", kVouchers * kLinesPerVoucher);
    bench::fillThroughDownload(db, "transaction_detail", kVouchers * kLinesPerVoucher, [](int i) {
        // Spread over the products so each holds about ten lines.
        const int product = int((qint64(i) * 7919) % kProducts);
        QJsonObject row{{"transaction_id", QStringLiteral("t-%1").arg(i / kLinesPerVoucher)},
                        {"product_id", productId(product)},
                        {"quantity", 1.0},
                        {"unit_price", 10.0},
                        {"total_amount", 10.0}};
        if (batchWise(product)) row.insert("batch_no", QStringLiteral("LOT-%1").arg(i % 2));
        return std::pair{QStringLiteral("d-%1").arg(i), row};
    });
    // The summary is a fixed figure, not the sum of the ledger lines: 4 pieces worth 40, at the
    // purchase price of 10. Every product thus starts with equal stock, so a list sorted by lowest
    // stock falls back on its second sort key until local lines change some of them.
    bench::fillThroughDownload(db, "product_stock_summary", kProducts, [](int i) {
        return std::pair{QStringLiteral("s-%1").arg(i), QJsonObject{{"product_id", productId(i)},
                                                                    {"current_stock", 4.0},
                                                                    {"stock_value", 40.0},
                                                                    {"last_updated_at", double(kFirstDay)}}};
    });
}

// One voucher with its lines, written on this device (they wait in the upload queue).
void writeLocalVoucher(DatabaseClient& client, const QString& id, int firstProduct, int lines) {
    // The voucher and its lines go into one batch, so that a call counts as one commit for the
    // timings. Rows are written with insert-or-replace, hence a repeated id would overwrite an
    // earlier voucher instead of adding one; the callers below keep their ids apart by a prefix
    // and a counter.
    client.batch([&](Batch& batch) {
        batchInsertOrReplace(batch, database::TransactionTableData::definition(),
                             database::TransactionTableData({.id = id,
                                                             .createdBy = "u1",
                                                             .createdAt = kFirstDay,
                                                             .businessId = bench::kBenchBusiness,
                                                             .transactionTypeId = QString("tt-sale"),
                                                             .transactionDate = kFirstDay})
                                 .toColumns(false));
        // The lines take products 97 apart, so one voucher touches a different product with each
        // line. With firstProduct 13 and ten lines these are p-13, p-110 and so on up to p-886.
        for (int l = 0; l < lines; ++l)
            batchInsertOrReplace(batch, database::TransactionDetailsTableData::definition(),
                                 database::TransactionDetailsTableData({.id = QStringLiteral("%1-%2").arg(id).arg(l),
                                                                        .createdBy = "u1",
                                                                        .createdAt = kFirstDay,
                                                                        .businessId = bench::kBenchBusiness,
                                                                        .transactionId = id,
                                                                        .productId = productId(firstProduct + l * 97),
                                                                        .quantity = 1,
                                                                        .unitPrice = 10,
                                                                        .totalAmount = 10})
                                     .toColumns(false));
    });
}

// The budget is text printed beside the figure. Nothing compares the two, so a figure over its
// budget changes neither the output's form nor the exit code.
void report(const char* what, double ms, const char* budget = "") {
    std::printf("%-66s %9.3f ms %10s\n", what, ms, budget);
}

// Times a watch's answers to one-line commits: the watch opened by `open` with its listener,
// `settleMs` for its first answer, then `runs` times `commit(i)` and the wait for the answer, which
// `answered` gets with the time since the commit began; `commitMs`, when given, gets the commit's
// own time.
void timeCommitsAgainstWatch(int runs, int settleMs,
                             const std::function<WatchSubscription(std::function<void()>)>& open,
                             const std::function<void(int)>& commit,
                             const std::function<void(const QElapsedTimer&)>& answered,
                             std::vector<double>* commitMs = nullptr) {
    // The clock, the flag and the loop are captured by reference in the watch's callback. They are
    // declared before the watch, so the watch is destroyed first and its callback does not outlive
    // them.
    QElapsedTimer sinceCommit;
    bool waiting = false;
    QEventLoop loop;
    WatchSubscription watch = open([&] {
        // Answers count only while a commit is being waited for. This drops the watch's first
        // answer, which comes while settling, and a second answer to a commit already answered.
        if (!waiting) return;
        waiting = false;
        // Called before the loop is told to quit, with the clock still running, so a caller can do
        // more work here (such as reading a page) and time it from the same commit.
        answered(sinceCommit);
        loop.quit();
    });
    // The settling time is fixed and does not end early when the first answer comes. It has to be
    // longer than that answer takes: a first answer arriving after the flag is set would be taken
    // for the answer to a commit. This is why the whole-list screen below passes 3,000 ms and the
    // others 200.
    QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
    loop.exec();
    for (int i = 0; i < runs; ++i) {
        // 40 ms apart: a watch runs at most once per throttle interval (30 ms).
        QTimer::singleShot(40, &loop, &QEventLoop::quit);
        loop.exec();
        // Set before the commit, since the watch may answer while commit(i) is still running, and
        // that answer has to count.
        waiting = true;
        sinceCommit.start();
        commit(i);
        // Taken as soon as the commit returns and before the loop runs, so time spent waiting for
        // the answer is left out.
        if (commitMs) commitMs->push_back(double(sinceCommit.nsecsElapsed()) / 1e6);
        // If the answer already came during the commit, its quit() went to a loop that was not
        // running and is lost, and entering the loop now would wait for an answer that has already
        // been given. There is no timeout, so every commit passed in has to make the watch answer.
        if (waiting) loop.exec();
    }
}

}  // namespace

// Fills the database, then runs every measurement on that one file and prints most figures
// together at the end. The order of the phases matters: the four watch timings add 20, 20, 10 and
// 10 one-line vouchers to the 1,000 waiting lines, so the later phases read 1,060 of them. Code
// that writes more lines in between shifts the figures after it.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--small"))) {
        // Has to happen before the fill. It leaves 1,000 products, 1,000 vouchers, 10,000 ledger
        // lines and 400 batch openings.
        kProducts /= 100;
        kVouchers /= 100;
    }
    // Declared before the database, so it is destroyed after it and the files are removed once the
    // handles declared below are gone.
    QTemporaryDir dir;
    auto db = SyncDatabase::open(dir.filePath("powersync.db"), bench::kBenchKey, appEngineSchema());
    DatabaseClient client(db, appOrmMigration());
    // A first statement through the client, so that whatever it does on first use is done before
    // the fill and stays out of the figures.
    client.select("SELECT 1");
    fillDatabase(*db);
    std::printf("writing 1,000 waiting ledger lines...\n");
    // 100 vouchers of ten lines each. The starting products are 13 apart: local-0 begins at p-0,
    // and local-99 covers p-1287 to p-2160.
    for (int v = 0; v < 100; ++v) writeLocalVoucher(client, QStringLiteral("local-%1").arg(v), v * 13, 10);
    std::printf("upload queue: %lld transactions\n", static_cast<long long>(db->pendingTransactionCount()));

    stock::StockRepository repository(client);
    // An error is printed and the run goes on, so figures should be read together with what stands
    // on stderr.
    auto onError = [](const QString& e) { std::fprintf(stderr, "%s\n", qPrintable(e)); };

    // The stock list: first load, then its re-emission after one committed line.
    std::vector<double> firstLoads;
    qsizetype listed = 0;
    for (int round = 0; round < 5; ++round)
        firstLoads.push_back(timeFirstEmission([&](std::function<void()> done) {
            // `done` is captured by value because the watch keeps the listener after this function
            // has returned; `listed` can be a reference, as it lives in main. The size is stored
            // before done() so that it is there once the wait ends.
            return repository.watchProductStockList(
                bench::kBenchBusiness, false,
                [&listed, done](const QList<stock::ProductStockItem>& items) {
                    listed = items.size();
                    done();
                },
                onError);
        }));
    std::printf("stock list rows: %lld\n", static_cast<long long>(listed));
    std::vector<double> reEmissions, listCommits, pageCommits;
    timeCommitsAgainstWatch(
        20, 200,
        [&](std::function<void()> answered) {
            return repository.watchProductStockList(
                bench::kBenchBusiness, false, [answered](const QList<stock::ProductStockItem>&) { answered(); },
                onError);
        },
        [&](int i) { writeLocalVoucher(client, QStringLiteral("one-line-%1").arg(i), 5000 + i, 1); },
        [&](const QElapsedTimer& sinceCommit) { reEmissions.push_back(double(sinceCommit.nsecsElapsed()) / 1e6); },
        &listCommits);

    // The same list in pages, as a list of every product is shown: the count and the first 100
    // rows, then after a one-line commit the count's answer and the shown page read again.
    const PagedQuery paged(client, stock::StockRepository::productStockListPage(bench::kBenchBusiness, false));
    std::vector<double> pageLoads, pageReEmissions, pageReads, pageCounted;
    // Reads the page as the list needs it, with each row turned into an item, so the figures
    // include that conversion and not just the statement.
    auto readPage = [&] {
        QList<stock::ProductStockItem> items;
        for (const auto& row : toResultRows(paged.rows(0, 100))) items.append(stock::productStockItemFromRow(row));
        return items;
    };
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer t;
        t.start();
        // Both reads fall within the timing, because a paged list needs its total as well as its
        // first rows before it can be shown.
        const int count = paged.count();
        const auto items = readPage();
        pageLoads.push_back(double(t.nsecsElapsed()) / 1e6);
        if (round == 0)
            std::printf("stock list in pages: %d rows, first page %lld\n", count, static_cast<long long>(items.size()));
    }
    timeCommitsAgainstWatch(
        20, 200, [&](std::function<void()> answered) { return paged.watchCount([answered](int) { answered(); }, onError); },
        [&](int i) { writeLocalVoucher(client, QStringLiteral("page-line-%1").arg(i), 7000 + i, 1); },
        [&](const QElapsedTimer& sinceCommit) {
            // Three figures from one clock. If the count answers after 12 ms and the page is in at
            // 15 ms, then counted is 12, the page read 3 and the whole re-emission 15. The count's
            // time has to be taken before the page is read.
            const double counted = double(sinceCommit.nsecsElapsed()) / 1e6;
            (void)readPage();
            pageReads.push_back(double(sinceCommit.nsecsElapsed()) / 1e6 - counted);
            pageCounted.push_back(counted);
            pageReEmissions.push_back(double(sinceCommit.nsecsElapsed()) / 1e6);
        },
        &pageCommits);

    // The stock list screen (lowest stock first, zero stock left out): the whole list watched, as
    // it was read, and the same list in pages, as it is read now; each after a one-line commit.
    std::vector<double> screenWhole, screenPaged, screenCounted, screenPageLoads;
    int screenCount = 0;
    // Shared by the whole and the paged reading of the screen, so that both get the same number of
    // commits, the same settling time and the same clock. The time runs from the start of the
    // commit until `watch` calls its listener, whatever work is done before that call.
    auto oneLineCommits = [&](const QString& prefix, int base, std::vector<double>& delivered,
                              const std::function<WatchSubscription(std::function<void()>)>& watch) {
        timeCommitsAgainstWatch(
            10, 3000, watch, [&](int i) { writeLocalVoucher(client, prefix + QString::number(i), base + i, 1); },
            [&](const QElapsedTimer& sinceCommit) { delivered.push_back(double(sinceCommit.nsecsElapsed()) / 1e6); });
    };
    stock::StockListRepository stockList(client);
    oneLineCommits(QStringLiteral("screen-whole-"), 9000, screenWhole, [&](std::function<void()> done) {
        return stockList.watchLowStockItems(
            bench::kBenchBusiness, [done](const QList<stock::StockListItem>&) { done(); }, false, true, onError);
    });
    const PagedQuery screenQuery(client, stock::stockListPageQuery(bench::kBenchBusiness, false, true, {}));
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        screenCount = screenQuery.count();
        (void)stock::stockListItemsOfPage(screenQuery.rows(0, 100));
        screenPageLoads.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    {
        oneLineCommits(QStringLiteral("screen-paged-"), 9500, screenPaged, [&](std::function<void()> done) {
            // done() is called after the page read, so the delivered time covers the commit, the
            // count and the page. The page times are also recorded for the first answer during
            // settling, which the outer timing drops, so this list holds at least one value more
            // than there are commits.
            return screenQuery.watchCount(
                [&, done](int) {
                    // The count has answered: the shown page is read again, then it is delivered.
                    QElapsedTimer page;
                    page.start();
                    (void)stock::stockListItemsOfPage(screenQuery.rows(0, 100));
                    screenCounted.push_back(double(page.nsecsElapsed()) / 1e6);
                    done();
                },
                onError);
        });
    }

    // Where a stock list screen page's time goes, and statements that keep the same rule for the
    // current stock (the server's summary plus the waiting lines) and give the same rows.
    struct Part {
        // A label for the report with a statement and its parameters. The label is a bare pointer,
        // so it has to be a string literal or something else that lives until the report is
        // printed.
        const char* what;
        QString sql;
        QVariantList params;
    };
    std::vector<std::pair<const char*, double>> pageParts;
    // The reference rows for the levers at the end of main, which compare their own results with
    // it. Nothing may write to the stock tables between this read and that comparison, or correct
    // levers would be reported as giving other rows.
    QueryResult screenPage;
    std::vector<Part> levers;
    {
        const QString rows = screenQuery.spec().rowsSql + QStringLiteral(" LIMIT 100 OFFSET 0");
        screenPage = client.select(rows, screenQuery.spec().params);
        // SQLite gives each plan step as a row whose fourth column, index 3, is the readable
        // description.
        for (const QVariantList& row :
             client.select(QStringLiteral("EXPLAIN QUERY PLAN ") + rows, screenQuery.spec().params).rows)
            std::printf("  stock list page plan: %s\n", qPrintable(row.value(3).toString()));
        const QVariantList business{bench::kBenchBusiness};
        // The first three parts use aggregates, so SQLite has to work through the rows but hands
        // back a single one, which keeps the cost of returning rows out of the time. The MAX over
        // the unit and category names makes both joins necessary; a left join on a unique key
        // whose columns go unread may be dropped by the planner.
        const std::vector<Part> parts{
            {"the summary rows read (product_stock_summary of the business)",
             "SELECT COUNT(*), SUM(\"current_stock\") FROM \"product_stock_summary\" WHERE \"business_id\" = ?",
             business},
            {"the summary grouped by product",
             "SELECT COUNT(*) FROM (SELECT \"product_id\", SUM(COALESCE(\"current_stock\", 0)) FROM "
             "\"product_stock_summary\" WHERE \"business_id\" = ? GROUP BY \"product_id\")",
             business},
            {"the products with unit and category (no stock)",
             "SELECT COUNT(*), MAX(u.\"name\"), MAX(c.\"name\") FROM \"products\" p LEFT JOIN \"mst_tbl_units\" u ON "
             "u.\"id\" = p.\"unit_id\" LEFT JOIN \"product_categories\" c ON c.\"id\" = p.\"category_id\" WHERE "
             "p.\"business_id\" = ?",
             business},
            {"the whole page of 100 (stock of every product, sorted)", rows, screenQuery.spec().params},
        };
        for (const Part& part : parts) {
            std::vector<double> times;
            for (int i = 0; i < 5; ++i) {
                QElapsedTimer t;
                t.start();
                (void)client.select(part.sql, part.params);
                times.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            pageParts.push_back({part.what, median(times)});
        }
        // The brand is joined and never read.
        QString noBrand = rows;
        // The text has to match the page's SQL to the letter, including the space at its end. If
        // that SQL changes, replace() finds nothing and this lever silently times the unchanged
        // statement.
        noBrand.replace(QStringLiteral("LEFT JOIN \"product_brands\" b ON b.\"id\" = p.\"brand_id\" "), QString());
        levers.push_back({"without the unread brand join", noBrand, screenQuery.spec().params});
        // The summary and the waiting lines joined by product instead of a union grouped again.
        QString joined = rows;
        const int from = joined.indexOf(QStringLiteral("stock_summary AS ("));
        const int to = joined.indexOf(QStringLiteral(" SELECT p.\"id\" AS list_key"));
        // indexOf gives -1 when a marker is missing. The lever and its "both" variant are then
        // left out rather than built from a wrong cut.
        if (from > 0 && to > from) {
            // Products in the base get their synced stock plus the delta: 4 with a delta of -1
            // gives 3, and 4 without waiting lines stays 4 through the COALESCE. The second branch
            // adds products that have waiting lines but no base row. NOT IN keeps the branches
            // apart, so no second grouping is needed to merge them.
            joined.replace(
                from, to - from,
                QStringLiteral(
                    "stock_summary AS (SELECT b.product_id, b.synced + COALESCE(d.delta_qty, 0) AS current_stock, "
                    "b.value, b.sales, b.op, b.purchase, b.last_update FROM stock_base b LEFT JOIN pending_delta d "
                    "ON d.product_id = b.product_id UNION ALL SELECT d.product_id, d.delta_qty, 0, 0, 0, 0, NULL "
                    "FROM pending_delta d WHERE d.product_id NOT IN (SELECT product_id FROM stock_base))"));
            levers.push_back(
                {"summary joined to the waiting lines (no second grouping)", joined, screenQuery.spec().params});
            QString both = joined;
            both.replace(QStringLiteral("LEFT JOIN \"product_brands\" b ON b.\"id\" = p.\"brand_id\" "), QString());
            levers.push_back({"both", both, screenQuery.spec().params});
        }
        // The order computed over the narrow pairs (product, stock), the wide rows read for the
        // page's 100 products only; the stock step made once for both.
        {
            const QString select = QStringLiteral(" SELECT p.\"id\" AS list_key");
            const QString from = QStringLiteral(" FROM \"products\" p");
            const QString where = QStringLiteral(" WHERE p.\"business_id\" = ?1");
            const QString order = QStringLiteral(" ORDER BY COALESCE(ss.current_stock, 0) ASC, p.rowid ASC");
            const int atSelect = rows.indexOf(select), atFrom = rows.indexOf(from), atWhere = rows.indexOf(where),
                      atOrder = rows.indexOf(order);
            // The four markers have to be found in this order, because the pieces below are cut by
            // the distances between them. Otherwise the lever is skipped.
            if (atSelect > 0 && atFrom > atSelect && atWhere > atFrom && atOrder > atWhere) {
                QString steps = rows.left(atSelect);
                // The stock step is used twice in the new statement, once to choose the page and
                // once for the wide rows. MATERIALIZED makes SQLite compute it a single time.
                steps.replace(QStringLiteral("stock_summary AS ("), QStringLiteral("stock_summary AS MATERIALIZED ("));
                const QString joins = rows.mid(atFrom + from.size(), atWhere - atFrom - from.size());
                // The filter moves into the page step, where only the products and the stock step
                // are joined, so it may refer to nothing but p and ss.
                const QString filter = rows.mid(atWhere, atOrder - atWhere);
                // The page step picks 100 rowids and the outer part joins the wide rows to them.
                // The order is written twice: inside it decides which 100 are taken, and outside
                // it sorts them again, since a join does not promise to keep the order of the step
                // it reads from.
                const QString narrow =
                    steps + QStringLiteral(", page AS (SELECT p.rowid AS rid FROM \"products\" p LEFT JOIN stock_summary ss "
                                           "ON ss.product_id = p.\"id\"") +
                    filter + order + QStringLiteral(" LIMIT 100 OFFSET 0)") + rows.mid(atSelect, atFrom - atSelect) +
                    QStringLiteral(" FROM page JOIN \"products\" p ON p.rowid = page.rid") + joins + order;
                levers.push_back({"the order over (product, stock) only, the page's rows read after", narrow,
                                  screenQuery.spec().params});
            }
        }
        // The waiting lines read once into the statement (a materialized step).
        QString once = rows;
        once.replace(QStringLiteral("pending_delta AS ("), QStringLiteral("pending_delta AS MATERIALIZED ("));
        levers.push_back({"the waiting lines' delta materialized once", once, screenQuery.spec().params});
    }

    // The cashier's picks: current stock and one product's batches.
    std::vector<double> currents, batchWatches, batchSelects;
    for (int i = 0; i < 200; ++i) {
        // 4999 shares no factor with the number of products, so the 200 picks are 200 different
        // products spread over the table: i = 1 gives p-4999 and i = 21 gives p-4979.
        const QString product = productId((i * 4999) % kProducts);
        QElapsedTimer t;
        t.start();
        const auto current = repository.getCurrentStock(bench::kBenchBusiness, product);
        currents.push_back(double(t.nsecsElapsed()) / 1e6);
        // The result carries no message here, so the first failure runs the same query again and
        // reads its first row directly to catch and print the exception. This stands after the
        // time was taken and does not add to it.
        if (!current.ok()) {
            // Why, once: the row reader's own message.
            static bool told = false;
            if (!told) {
                told = true;
                const stock::StockQuery q = stock::StockRepository::currentStockQuery(bench::kBenchBusiness, product);
                try {
                    const auto rows = toResultRows(client.select(q.sql, q.params));
                    if (!rows.empty()) (void)stock::productFromCurrentStockRow(rows.front());
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "getCurrentStock: %s\n", e.what());
                }
            }
        }
        // Rounds down to a multiple of five, the products that have batches: 4999 becomes 4995.
        // Integer division before the multiplication does the rounding.
        const QString batchProduct = productId(((i * 4999) % kProducts) / 5 * 5);
        batchWatches.push_back(timeFirstEmission([&](std::function<void()> done) {
            return repository.watchBatchWiseStock(
                bench::kBenchBusiness, batchProduct, [done](const QList<products::BatchStock>&) { done(); }, onError);
        }));
        const stock::StockQuery q =
            stock::StockRepository::batchWiseStockQuery(bench::kBenchBusiness, batchProduct, std::nullopt);
        // The same product's query without the watch, so the difference from the figure above is
        // what the watch adds.
        t.restart();
        (void)client.select(q.sql, q.params);
        batchSelects.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    // The window's longest stall while a search is typed into the stock list screen: a 1 ms heartbeat
    // on the window's thread, "product 0042" typed a key every 60 ms and erased again (each text a new
    // search, as the field hands it over), each new list's first page of 400 read on a worker as the
    // screen's feed reads it. Beside it the same with the count also read on the window's thread, as
    // the list read it before (typed once: every key then waits for a whole count).
    catalogue::ProductBrandRepository brands(client);
    catalogue::ProductCategoryRepository categories(client);
    // The repositories it works with are declared before it and so outlive it.
    stock::StockListCubit screen(stock::StockListDeps{.stock = stockList,
                                                      .brands = brands,
                                                      .categories = categories,
                                                      .businessId = bench::kBenchBusiness,
                                                      .permission = {}},
                                 QStringLiteral("from_stock"));
    {
        QEventLoop wait;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
            if (screen.state().status == stock::StockListStatus::initial) wait.quit();
        });
        poll.start(1);
        // Ends the wait after 30 s whatever the status, so that the driver goes on in any case.
        QTimer::singleShot(30000, &wait, &QEventLoop::quit);
        wait.exec();
    }
    QStringList typed;
    // Apart from upper and lower case, this text stands in the names of products 4200 to 4299
    // ("Product 004200" and on), 100 of the 100,000.
    const QString word = QStringLiteral("product 0042");
    for (int n = 1; n <= word.size(); ++n) typed << word.left(n);
    // Twelve texts growing and twelve shrinking make 24 keys a round. The last one is empty, so
    // the next round starts again from the list without a search text.
    for (int n = word.size() - 1; n >= 0; --n) typed << word.left(n);
    std::vector<double> searchCalls;
    auto typedStall = [&](bool onTheWindowsThread, int rounds) {
        const bench::FirstPageFeed shown(screen, 400, [](const QueryResult& page) {
            return int(stock::stockListItemsOfPage(page).size());
        });
        const int keys = rounds * int(typed.size());
        // Lets the end condition tell the last search's answer from an earlier one. The feed may
        // still be showing the page of the list before, so its own word that a page is shown is
        // not enough.
        quint64 generationAtLastKey = 0;
        const double longest = bench::longestStallWhileTyping(
            keys,
            [&](int key) {
                QElapsedTimer call;
                call.start();
                screen.applyStockListFilters({.searchText = typed[key % typed.size()]});
                // The calls are collected from the run with the count on the workers alone, which
                // gives 3 * 24 = 72 values. The extra count of the other run comes after this line
                // and would not be in the call's time.
                if (!onTheWindowsThread) searchCalls.push_back(double(call.nsecsElapsed()) / 1e6);
                if (onTheWindowsThread) (void)screen.query()->count();
                if (key + 1 == keys) generationAtLastKey = screen.state().generation;
            },
            // Until the last search's answer and its first page are in, still under the heartbeat.
            [&] { return screen.state().generation > generationAtLastKey && shown.shown(); });
        // The wait can end without the page being in. The stall is still returned, so this message
        // is the sign that the figure does not cover the whole search.
        if (!shown.shown()) std::fprintf(stderr, "the last search was not shown\n");
        return longest;
    };
    const double searchStall = typedStall(false, 3);
    const double searchStallBefore = typedStall(true, 1);

    report("stock list in pages: count and first 100 rows (median of 20)", median(pageLoads), "<= 20 ms");
    report("stock list in pages: after a one-line commit, count and page (median of 20)", median(pageReEmissions),
           "<= 20 ms");
    report("  of which the commit of the one line itself", median(pageCommits));
    report("  of which commit to the count's answer (watch included)", median(pageCounted));
    report("  of which the shown page read again", median(pageReads));
    {
        // The pending lines' delta alone: what every stock read adds to the summary.
        const QString sql = QStringLiteral("WITH ") + stock::pendingStockDeltaSql() +
                            QStringLiteral(" SELECT COUNT(*), SUM(delta_qty) FROM pending_delta");
        std::vector<double> deltas;
        for (int i = 0; i < 50; ++i) {
            QElapsedTimer t;
            t.start();
            (void)client.select(sql);
            deltas.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        // Printed again because the one-line commits have lengthened the queue since the first
        // count, and the delta figure belongs to this longer one.
        std::printf("upload queue now: %lld transactions\n", static_cast<long long>(db->pendingTransactionCount()));
        report("  the waiting lines' delta on its own (median of 50)", median(deltas));
    }
    report("whole stock list watched, first load of every product (median of 5)", median(firstLoads));
    report("whole stock list watched, re-emission after a one-line commit (median of 20)", median(reEmissions));
    report("  of which the commit of the one line itself", median(listCommits));
    std::printf("stock list screen: %d products listed\n", screenCount);
    report("stock list screen, whole list watched: re-emission after a one-line commit (median of 10)",
           median(screenWhole));
    report("stock list screen in pages: count and first 100 rows (median of 5)", median(screenPageLoads));
    report("stock list screen in pages: one-line commit to the shown page read again (median of 10)",
           median(screenPaged), "<= 20 ms");
    report("  of which the shown page read again", median(screenCounted));
    // The byte array behind the label is a temporary that lives until the end of the call, which
    // is long enough because report prints at once and keeps nothing.
    for (const auto& [what, ms] : pageParts) report((QStringLiteral("  part: ") + what).toUtf8().constData(), ms);
    for (const Part& lever : levers) {
        std::vector<double> times;
        bool same = true;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            const QueryResult result = client.select(lever.sql, lever.params);
            times.push_back(double(t.nsecsElapsed()) / 1e6);
            // Rows are compared in order and value by value, and one differing run leaves the flag
            // false. A lever marked (OTHER ROWS) is not a valid replacement, however fast it is.
            same = same && result.rows == screenPage.rows;
        }
        report((QStringLiteral("  lever: ") + lever.what + (same ? "" : " (OTHER ROWS)")).toUtf8().constData(),
               median(times));
    }
    report("stock list screen search: the call on the window's thread (median of the keys)", median(searchCalls));
    // max_element of an empty list gives its end, which must not be read, hence the check.
    report("stock list screen search: the call on the window's thread (max of the keys)",
           searchCalls.empty() ? 0.0 : *std::max_element(searchCalls.begin(), searchCalls.end()));
    report("window's longest stall, a search typed, count on the workers (3 rounds)", searchStall, "<= 50 ms");
    report("window's longest stall, a search typed, count on the window's thread (as before, 1 round)",
           searchStallBefore);
    report("getCurrentStock (median of 200)", median(currents), "<= 10 ms");
    report("one product's batch-wise stock, watch to first list (median of 200)", median(batchWatches), "<= 10 ms");
    report("  of which its query", median(batchSelects));
    // The plan is read after the timings, with the parameters bound as in the real query. p-7 is a
    // product without batches.
    const stock::StockQuery current = stock::StockRepository::currentStockQuery(bench::kBenchBusiness, productId(7));
    for (const QVariantList& row :
         client.select(QStringLiteral("EXPLAIN QUERY PLAN ") + current.sql, current.params).rows)
        std::printf("  current stock plan: %s\n", qPrintable(row.value(3).toString()));
    return 0;
}
