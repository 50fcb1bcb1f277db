// Timed driver (not a test): 100,000 products, 20,000 parties, 100,000 sales with 1,000,000 sale
// lines and their money rows with 1,000,000 stock rows, written through the download path as the
// engine benchmark's fixture is; then a 10-line sale (header, 10 lines, the money row, 10 stock
// rows) through SaleRepository::insertSale, median of 200, against the same rows through the
// database client's batch and by plain prepared
// INSERTs in one transaction into (a) a copy of the filled file without the upload-queue triggers
// and (b) an empty file; with the pages each save writes and reads, and no checkpoint in any
// timing (--checkpoint-in-commit: each connection's checkpoint inside its commits, as before).
#include "bench_sale_rows.h"
#include "bench_timing.h"
#include "testing/master_rows.h"
#include "voucher_plain_rows.h"
#include "download_fill.h"
#include "database/engine/app_database.h"
#include "database/engine/paged_query.h"
#include "database/engine/query_rows.h"
#include "products/data/product_repository.h"
#include "sales/data/sale_line_reads.h"
#include "sales/data/sale_repository.h"
#include "stock/data/stock_repository.h"
#include "uikit/searchable_dropdown.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace database::engine;
using bench::median;
using bench::msSince;
using bench::plainSave;
using bench::pumpUntil;

namespace {

constexpr qint64 kFirstDay = 1'700'000'000'000;

QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

using bench::SaleRows;

// The pages a connection's saves write to the log and read from the file (each encrypted and
// signed, or decrypted and checked): the medians over the timed saves.
struct PageCounts {
    std::vector<double> written, read;
    int written0 = 0, read0 = 0;
    static int count(sqlite3* h, int what) {
        int current = 0, highwater = 0;
        sqlite3_db_status(h, what, &current, &highwater, 0);
        return current;
    }
    void start(sqlite3* h) {
        written0 = count(h, SQLITE_DBSTATUS_CACHE_WRITE);
        read0 = count(h, SQLITE_DBSTATUS_CACHE_MISS);
    }
    void stop(sqlite3* h) {
        written.push_back(count(h, SQLITE_DBSTATUS_CACHE_WRITE) - written0);
        read.push_back(count(h, SQLITE_DBSTATUS_CACHE_MISS) - read0);
    }
};

// A plain side's log folded back as SQLite's automatic checkpoint would (passive, from 1,000
// pages), but after its timed save: the app's write connection folds its log on a worker beside
// its saves, so neither side's timing holds a checkpoint.
struct FoldAfter {
    int pages = 0;
    static int hook(void* data, sqlite3*, const char*, int pages) {
        static_cast<FoldAfter*>(data)->pages = pages;
        return SQLITE_OK;
    }
    void attach(Connection& c) { sqlite3_wal_hook(c.handle(), hook, this); }
    void fold(Connection& c) {
        if (pages < 1000) return;
        pages = 0;
        sqlite3_wal_checkpoint_v2(c.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
};

SaleRows makeSale(const QStringList& productIds, const QStringList& parties, int n) {
    return bench::makeCashSale(bench::kBenchBusiness, productIds, parties.at(n % parties.size()), "pm-cash",
                               QStringLiteral("B-%1").arg(n), n);
}

// The same rows as insertSale writes them, in its order.
bench::PlainRows plainRows(const SaleRows& s) {
    return bench::voucherPlainRows(
        "sales", sales::saleToTableData(s.sale).toColumns(false), "sale_details", s.lines,
        [&](const sales::SaleLine& line) { return sales::saleLineToTableData(line, s.sale.id).toColumns(false); },
        s.money, s.stock);
}

// The sale line editor on the 100,000 products: the product picker's type-ahead (ranking every
// entry for the typed text) and the code field's barcode lookup, each the median of 200.
void measureLineEditor(SyncDatabase& db, DatabaseClient& client) {
    std::vector<uikit::DropdownEntry> entries;
    for (const auto& row : db.getAll("SELECT name, barcode FROM products").rows)
        entries.push_back({row.at(0).toString(), row.at(1).toString(), true});
    // The picker lowers its entries once, when they are set.
    QElapsedTimer setTimer;
    setTimer.start();
    const uikit::LoweredDropdownEntries lowered = uikit::lowerDropdownEntries(entries);
    const double setMs = msSince(setTimer);
    std::vector<double> typeAhead;
    size_t matched = 0;
    // What a cashier types at search i: a growing part of a name, or of a barcode.
    auto typedText = [](int i) {
        const QString name = QStringLiteral("Product %1").arg((i * 7919) % 100000);
        return i % 4 == 3 ? QString::number(8900000000000LL + (i * 7919) % 100000).right(5) : name.left(9 + i % 4);
    };
    for (int i = 0; i < 200; ++i) {
        const QString typed = typedText(i);
        QElapsedTimer t;
        t.start();
        matched += uikit::rankDropdownMatches(lowered, typed).size();
        typeAhead.push_back(msSince(t));
    }
    // The same texts searched in the database, as the picker does now: the page of 50 with its
    // stock, read and mapped (what the watch's worker does for each keystroke).
    auto searchOnce = [&](const QString& typed) {
        const stock::StockQuery q = stock::StockRepository::productSearchQuery(bench::kBenchBusiness, typed, false);
        size_t n = 0;
        for (const auto& row : database::engine::toResultRows(client.select(q.sql, q.params))) {
            (void)stock::productStockItemFromRow(row);
            ++n;
        }
        return n;
    };
    std::vector<double> searched;
    size_t found = 0;
    for (int i = 0; i < 200; ++i) {
        const QString typed = typedText(i);
        QElapsedTimer t;
        t.start();
        found += searchOnce(typed);
        searched.push_back(msSince(t));
    }
    // The first keystrokes: every one of the 100,000 names starts with them.
    // Its first one, two and three letters searched in turn, 21 searches: their times, and each
    // length's median printed.
    auto searchesOfPrefixes = [&](const QString& word) {
        std::vector<double> times;
        std::vector<double> byLength[3];
        for (int i = 0; i < 21; ++i) {
            QElapsedTimer t;
            t.start();
            searchOnce(word.left(1 + i % 3));
            times.push_back(msSince(t));
            byLength[i % 3].push_back(times.back());
        }
        for (int n = 0; n < 3; ++n)
            std::printf("  search of %-4s median %8.3f ms\n", qPrintable(word.left(n + 1)), median(byLength[n]));
        return times;
    };
    const std::vector<double> shortTexts = searchesOfPrefixes(QStringLiteral("Product"));
    // Texts no name holds: "Qz" and shorter have no trigram, so the contains groups read every name.
    const std::vector<double> missTexts = searchesOfPrefixes(QStringLiteral("Qzx"));
    // Texts in the middle of many names and at the start of none: "1" and "12" are read through the
    // short texts' index.
    const std::vector<double> heldTexts = searchesOfPrefixes(QStringLiteral("12x"));
    products::ProductRepository productRepo(client);
    sales::SaleLineReads lineReads(client, productRepo);
    std::vector<double> lookups;
    int misses = 0;
    for (int i = 0; i < 200; ++i) {
        const QString code = QString::number(8900000000000LL + (i * 487) % 100000);
        QElapsedTimer t;
        t.start();
        const auto found = lineReads.findProductByCode(bench::kBenchBusiness, code);
        lookups.push_back(msSince(t));
        if (!found.ok() || !found.value()) {
            if (misses++ == 0)
                std::fprintf(stderr, "lookup of %s: %s\n", qPrintable(code),
                             found.ok() ? "nothing" : qPrintable(found.failureText()));
        }
    }
    std::printf("\n%-70s %8.3f ms (%zu matches)\n", "product picker type-ahead over 100,000 products (median of 200)",
                median(typeAhead), matched);
    std::printf("%-70s %8.3f ms (%zu rows)\n", "product picker SQL search, page of 50 with stock (median of 200)",
                median(searched), found);
    std::printf("%-70s %8.3f ms\n", "SQL search of \"P\", \"Pr\", \"Pro\" (every name matches; median of 20)",
                median(shortTexts));
    std::printf("%-70s %8.3f ms\n", "SQL search of \"Q\", \"Qz\", \"Qzx\" (no name holds them; median of 21)",
                median(missTexts));
    std::printf("%-70s %8.3f ms\n", "SQL search of \"1\", \"12\", \"12x\" (inside many names; median of 21)",
                median(heldTexts));
    std::printf("%-70s %8.3f ms\n", "setting the picker's 100,000 entries (once)", setMs);
    std::printf("%-70s %8.3f ms (%d not found)\n", "barcode lookup of the code field (median of 200)", median(lookups),
                misses);
}


// The product search and the code field's barcode lookup as sales wait in the upload queue (an
// offline counter): 0, about 1,000 and about 5,000 queued changes (each 10-line sale queues 22),
// each the median of 100 searches; beside it the same search with the waiting stock computed from
// the queue itself, as every search did before the queue's triggers kept it.
void measureSearchWithQueue(SyncDatabase& db, DatabaseClient& client, sales::SaleRepository& repository,
                            const QStringList& productIds, const QStringList& parties) {
    bench::drainUploadQueue(db);
    products::ProductRepository productRepo(client);
    sales::SaleLineReads lineReads(client, productRepo);
    auto typedText = [](int i) { return QStringLiteral("Product %1").arg((i * 7919) % 100000).left(9 + i % 4); };
    auto searchOnce = [&](const QString& typed, bool recomputed) {
        stock::StockQuery q = stock::StockRepository::productSearchQuery(bench::kBenchBusiness, typed, false);
        if (recomputed) q.sql.replace(stock::pendingStockDeltaSql(), stock::recomputedPendingStockDeltaSql());
        for (const auto& row : database::engine::toResultRows(client.select(q.sql, q.params)))
            (void)stock::productStockItemFromRow(row);
    };
    auto timed = [](const std::function<void(int)>& fn) {
        std::vector<double> times;
        for (int i = 0; i < 100; ++i) {
            QElapsedTimer t;
            t.start();
            fn(i);
            times.push_back(msSince(t));
        }
        return median(times);
    };
    auto queued = [&] { return db.getAll("SELECT COUNT(*) FROM ps_crud").rows.front().at(0).toLongLong(); };
    // One untimed round first: the first searches of a run read the pages from the file.
    for (int i = 0; i < 100; ++i) searchOnce(typedText(i), false);
    double empty = 0, emptyBefore = 0;
    int n = 0;
    std::printf("\n%-14s %12s %12s %12s %12s %12s\n", "queued changes", "search ms", "ratio", "before ms",
                "before ratio", "barcode ms");
    for (const qint64 target : {qint64(0), qint64(1000), qint64(5000)}) {
        while (queued() < target) {
            const SaleRows s = makeSale(productIds, parties, 40000 + n++);
            (void)repository.insertSale({}, s.lines, s.sale, {}, s.money, s.stock);
        }
        const double search = timed([&](int i) { searchOnce(typedText(i), false); });
        const double before = timed([&](int i) { searchOnce(typedText(i), true); });
        const double barcode = timed([&](int i) {
            (void)lineReads.findProductByCode(bench::kBenchBusiness,
                                              QString::number(8900000000000LL + (i * 487) % 100000));
        });
        if (target == 0) {
            empty = search;
            emptyBefore = before;
        }
        std::printf("%-14lld %12.3f %11.2fx %12.3f %11.2fx %12.3f\n", static_cast<long long>(queued()), search,
                    empty > 0 ? search / empty : 0.0, before, emptyBefore > 0 ? before / emptyBefore : 0.0, barcode);
    }
    bench::drainUploadQueue(db);
}

// Where a save's pages go (--pages-by-figures, last: it drops triggers): the median pages a sale
// and a discounted sale write, then again with each kept table's triggers (and the queue's stock
// figures' triggers) set aside in turn, cumulatively; the page counts do not depend on the load.
void pagesByFigures(SyncDatabase& db, sales::SaleRepository& repository, sqlite3* writer, const QStringList& productIds,
                    const QStringList& parties) {
    QStringList groups;
    for (const auto& row : db.getAll("SELECT name FROM sqlite_master WHERE type = 'trigger' AND (name GLOB 'derived_*' "
                                     "OR name GLOB 'queue_*') ORDER BY name")
                               .rows) {
        const QString name = row.at(0).toString();
        if (name.startsWith(QStringLiteral("derived_schema_")) ||
            name.startsWith(QStringLiteral("queue_figures_schema_")))
            continue;
        const QString group = name.startsWith(QStringLiteral("queue_"))
                                  ? QStringLiteral("queue_")
                                  : name.section(QStringLiteral("__"), 0, 0) + QStringLiteral("__");
        if (!groups.contains(group)) groups << group;
    }
    groups.prepend(QString());
    int n = 30 * 200;
    std::printf("pages written per save (median of 15), kept tables' triggers set aside in turn:\n");
    for (const QString& group : groups) {
        if (!group.isEmpty())
            for (const auto& row :
                 db.getAll("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name GLOB ?", {group + "*"}).rows)
                db.execute("DROP TRIGGER " + quoteIdentifier(row.at(0).toString()));
        PageCounts plain, discounted;
        for (int i = 0; i < 15; ++i, ++n) {
            SaleRows s = makeSale(productIds, parties, n);
            plain.start(writer);
            (void)repository.insertSale({}, s.lines, s.sale, {}, s.money, s.stock);
            plain.stop(writer);
            db.waitForCheckpointsBeside();
            SaleRows d = makeSale(productIds, parties, n + 100000);
            d.sale.discountAmount = 50;
            discounted.start(writer);
            (void)repository.insertSale({}, d.lines, d.sale, {}, d.money, d.stock);
            discounted.stop(writer);
            db.waitForCheckpointsBeside();
            bench::drainUploadQueue(db);
            db.waitForCheckpointsBeside();
        }
        std::printf("  %-50s sale %4.0f  discounted %4.0f\n",
                    group.isEmpty() ? "(all triggers)" : qPrintable("without " + group + "*"), median(plain.written),
                    median(discounted.written));
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::BenchRun run(argc, argv);
    auto& [dir, db, client] = run.opened;

    std::printf("filling 100,000 products and 20,000 parties...\n");
    bench::fillGroceryCategoryAndUnit(*db);
    bench::fillThroughDownload(*db, "products", 100000, [](int i) {
        return std::pair{uuid(), bench::stockedProductColumns(QString("Product %1").arg(i),
                                                              QString::number(8900000000000LL + i), 10.0 + i % 500)};
    });
    const auto cash = testing_support::globalPayModeRows({"cash"});
    bench::fillThroughDownload(*db, "mst_tbl_payment_mode", 1, [&](int) { return cash.front(); });
    const auto types = testing_support::transactionTypeRows({"sale"});
    bench::fillThroughDownload(*db, "transaction_type", 1, [&](int) { return types.front(); });
    const QStringList parties = bench::fillParties(*db, 20000, QStringLiteral(""));
    const QStringList productIds = bench::ids(*db, "SELECT id FROM products");

    measureLineEditor(*db, client);
    if (run.app.arguments().contains(QStringLiteral("--line-editor"))) return 0;

    std::printf("filling 100,000 sales with their money rows...\n");
    QStringList saleIds, moneyIds;
    saleIds.reserve(100000);
    moneyIds.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        saleIds << uuid();
        moneyIds << uuid();
    }
    bench::fillThroughDownload(*db, "sales", 100000, [&](int i) {
        return std::pair{saleIds[i], QJsonObject{{"invoice_no", QString("S-%1").arg(i)},
                                                 {"invoice_date", double(kFirstDay + qint64(i) * 900'000)},
                                                 {"total_invoice_amount", 1000.0},
                                                 {"total_paid", 1000.0},
                                                 {"is_quick_sale", 0},
                                                 {"customer_id", parties[i % parties.size()]},
                                                 {"payment_mode_id", "pm-cash"}}};
    });
    bench::fillThroughDownload(*db, "transaction", 100000, [&](int i) {
        return std::pair{moneyIds[i], QJsonObject{{"transaction_type_id", "tt-sale"},
                                                  {"transaction_date", double(kFirstDay + qint64(i) * 900'000)},
                                                  {"reference_no", saleIds[i]},
                                                  {"payment_mode_id", "pm-cash"},
                                                  {"total_amount", 1000.0},
                                                  {"cash", 1000.0}}};
    });
    std::printf("filling 1,000,000 sale lines and 1,000,000 stock rows...\n");
    QStringList lineIds;
    lineIds.reserve(1000000);
    bench::fillThroughDownload(*db, "sale_details", 1000000, [&](int i) {
        lineIds << uuid();
        return std::pair{lineIds.back(), QJsonObject{{"sale_id", saleIds[i / 10]},
                                                     {"product_id", productIds[(i * 7) % productIds.size()]},
                                                     {"unit_id", "unit-1"},
                                                     {"quantity", 1.0},
                                                     {"price", 100.0},
                                                     {"purchase_price", 70.0}}};
    });
    bench::fillThroughDownload(*db, "transaction_detail", 1000000, [&](int i) {
        return std::pair{uuid(), QJsonObject{{"transaction_id", moneyIds[i / 10]},
                                             {"reference_no", lineIds[i]},
                                             {"product_id", productIds[(i * 7) % productIds.size()]},
                                             {"quantity", 1.0},
                                             {"unit_price", 100.0},
                                             {"total_amount", 100.0}}};
    });

    // The plain sides: a copy of the filled file with the upload-queue triggers dropped, and an
    // empty file of the same typed tables.
    auto sameDb = bench::plainCopy(run.opened);
    // And a copy without the kept figures' triggers either (the report and dashboard sums kept as
    // rows are written): against it the ratio holds what those triggers cost a save.
    auto bareDb = bench::triggerlessCopy(*db, dir.filePath("powersync.db"), dir.filePath("bare.db"), bench::kBenchKey);
    for (const auto& row :
         bareDb->query("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name GLOB 'derived_*'").rows)
        bareDb->exec("DROP TRIGGER " + quoteIdentifier(row.at(0).toString()));
    auto emptyDb = Connection::open(dir.filePath("plain.db"), bench::kBenchKey, ConnectionRole::Writer);
    emptyDb->exec("PRAGMA temp_store = MEMORY");
    for (const QString& statement : schemaStatements(appEngineSchema())) emptyDb->exec(statement);

    sales::SaleRepository repository(client);
    constexpr int kRuns = 200;
    std::vector<double> saleMs, batchMs, sameMs, bareMs, emptyMs, discountedMs;
    int failures = 0;
    QElapsedTimer timer;
    sqlite3* writer = nullptr;
    db->writeTransaction([&](WriteContext& ctx) { writer = ctx.connection().handle(); });
    FoldAfter sameFold, bareFold, emptyFold;
    // As before the worker: every connection folds its log inside the commit that passes 1,000 pages.
    const bool inCommit = run.app.arguments().contains(QStringLiteral("--checkpoint-in-commit"));
    if (inCommit) {
        // The log emptied and one small commit seen by the engine, so it never hands one to its worker.
        db->executeOutsideTransaction("PRAGMA wal_checkpoint(TRUNCATE)");
        db->execute("INSERT INTO kept_figure_notes (figures) VALUES ('none')");
        sqlite3_wal_autocheckpoint(writer, 1000);
    } else {
        sameFold.attach(*sameDb);
        bareFold.attach(*bareDb);
        emptyFold.attach(*emptyDb);
    }
    PageCounts salePages, samePages, barePages, discountedPages, emptyPages;
    const int checkpointsBefore = db->checkpointsBeside();
    // A profiler attached from here sees the saves alone.
    std::printf("timing the saves (%d rounds)...\n", kRuns);
    std::fflush(stdout);
    for (int n = 0; n < kRuns; ++n) {
        const SaleRows s = makeSale(productIds, parties, n);
        salePages.start(writer);
        timer.start();
        const auto result = repository.insertSale({}, s.lines, s.sale, {}, s.money, s.stock);
        saleMs.push_back(msSince(timer));
        salePages.stop(writer);
        // The checkpoint the save left to the worker is not timed with the next save.
        db->waitForCheckpointsBeside();
        if (!result.ok()) ++failures;

        // The same rows through the database client's batch alone: what the repository adds.
        const auto direct = plainRows(makeSale(productIds, parties, n + 3 * kRuns));
        timer.start();
        client.batch([&](Batch& b) {
            for (const auto& [table, values] : direct) b.insert(table, values);
        });
        batchMs.push_back(msSince(timer));
        db->waitForCheckpointsBeside();

        const auto same = plainRows(makeSale(productIds, parties, n + kRuns));
        samePages.start(sameDb->handle());
        timer.start();
        plainSave(*sameDb, same);
        sameMs.push_back(msSince(timer));
        samePages.stop(sameDb->handle());
        sameFold.fold(*sameDb);

        const auto bare = plainRows(makeSale(productIds, parties, n + 4 * kRuns));
        barePages.start(bareDb->handle());
        timer.start();
        plainSave(*bareDb, bare);
        bareMs.push_back(msSince(timer));
        barePages.stop(bareDb->handle());
        bareFold.fold(*bareDb);

        // A sale with an invoice discount: its lines' shares of it hang on each other, so each
        // line's save makes its sale's kept per-product shares again (product_day_sales).
        SaleRows discounted = makeSale(productIds, parties, n + 5 * kRuns);
        discounted.sale.discountAmount = 50;
        discountedPages.start(writer);
        timer.start();
        if (!repository.insertSale({}, discounted.lines, discounted.sale, {}, discounted.money, discounted.stock).ok())
            ++failures;
        discountedMs.push_back(msSince(timer));
        discountedPages.stop(writer);
        db->waitForCheckpointsBeside();

        const auto empty = plainRows(makeSale(productIds, parties, n + 2 * kRuns));
        emptyPages.start(emptyDb->handle());
        timer.start();
        plainSave(*emptyDb, empty);
        emptyMs.push_back(msSince(timer));
        emptyPages.stop(emptyDb->handle());
        emptyFold.fold(*emptyDb);
        bench::drainUploadQueue(*db);
        db->waitForCheckpointsBeside();
    }
    const int checkpointsInLoop = db->checkpointsBeside() - checkpointsBefore;

    // The sale list's watch: the time from a commit of a new sale to the count and total of the
    // list delivered and its shown page (the first 100 rows) read again, as the screen does.
    constexpr int kWatchRuns = 20;
    std::vector<double> listFirstMs, listReemitMs, listSummaryMs, listPageMs, monthFirstMs, monthReemitMs;
    size_t listRows = 0, monthSales = 0;
    {
        const auto spec =
            sales::SaleRepository::saleListQuery(bench::kBenchBusiness, sales::SaleListPayment::all, QString());
        const PagedQuery query(client, spec);
        int deliveries = 0;
        QElapsedTimer since;
        since.start();
        auto watch = repository.watchSaleList(
            spec,
            [&](const sales::SaleListSummary& summary) {
                listSummaryMs.push_back(msSince(since));
                QElapsedTimer page;
                page.start();
                const auto rows = query.rows(0, 100);
                listPageMs.push_back(msSince(page));
                listRows = size_t(summary.count);
                if (rows.rows.size() != 100) std::fprintf(stderr, "watchSaleList: a short page\n");
                ++deliveries;
            },
            [](const QString& error) { std::fprintf(stderr, "watchSaleList: %s\n", qPrintable(error)); });
        pumpUntil([&] { return deliveries == 1; });
        listFirstMs.push_back(msSince(since));
        listSummaryMs.clear();
        listPageMs.clear();
        for (int n = 0; n < kWatchRuns; ++n) {
            const SaleRows s = makeSale(productIds, parties, 10 * kRuns + n);
            const int before = deliveries;
            (void)repository.insertSale({}, s.lines, s.sale, {}, s.money, s.stock);
            since.start();
            pumpUntil([&] { return deliveries > before; });
            listReemitMs.push_back(msSince(since));
            bench::drainUploadQueue(*db);
        }
        for (const auto& row : client.select("EXPLAIN QUERY PLAN " + spec.countSql, spec.params).rows)
            std::printf("list count plan: %s\n", qPrintable(row.value(3).toString()));
    }
    // Where a month's time goes: the plan and the header select alone.
    {
        const qint64 last = kFirstDay + qint64(99999) * 900'000;
        const qint64 first = last - 30LL * 24 * 3600 * 1000;
        const QString sql = sales::SaleRepository::selectSaleHeadersJoined() +
                            " WHERE +\"sales\".\"business_id\" = ? AND \"sales\".\"invoice_date\" >= ? AND "
                            "\"sales\".\"invoice_date\" <= ? ORDER BY \"sales\".\"invoice_date\" DESC, \"sales\".\"id\"";
        for (const auto& row : client.select("EXPLAIN QUERY PLAN " + sql, {bench::kBenchBusiness, first, last}).rows)
            std::printf("plan: %s\n", qPrintable(row.value(3).toString()));
        QElapsedTimer t;
        t.start();
        const auto rows = client.select(sql, {bench::kBenchBusiness, first, last});
        std::printf("%-70s %8.3f ms (%d rows)\n", "a month's header select alone", msSince(t), rows.size());
        t.start();
        const auto folded = sales::SaleRepository::saleHeadersFromRows(toResultRows(rows));
        std::printf("%-70s %8.3f ms (%zu sales)\n", "its folding (headers only)", msSince(t), folded.size());
    }
    // A month of the total sale list (the fill's last 30 days): the first list, then a commit's.
    {
        const qint64 last = kFirstDay + qint64(99999) * 900'000;
        const qint64 first = last - 30LL * 24 * 3600 * 1000;
        for (int n = 0; n < 5; ++n) {
            int deliveries = 0;
            QElapsedTimer since;
            since.start();
            auto watch = repository.watchTotalSales(
                bench::kBenchBusiness, std::nullopt, last, std::nullopt, sales::SaleType::all, first,
                [&](const std::vector<sales::Sale>& list) {
                    monthSales = list.size();
                    ++deliveries;
                },
                [](const QString& error) { std::fprintf(stderr, "watchTotalSales: %s\n", qPrintable(error)); });
            pumpUntil([&] { return deliveries == 1; });
            monthFirstMs.push_back(msSince(since));
            const SaleRows s = makeSale(productIds, parties, 20 * kRuns + n);
            (void)repository.insertSale({}, s.lines, s.sale, {}, s.money, s.stock);
            since.start();
            pumpUntil([&] { return deliveries == 2; });
            monthReemitMs.push_back(msSince(since));
            bench::drainUploadQueue(*db);
        }
    }

    measureSearchWithQueue(*db, client, repository, productIds, parties);
    if (run.app.arguments().contains(QStringLiteral("--pages-by-figures")))
        pagesByFigures(*db, repository, writer, productIds, parties);

    const double sale = median(saleMs), direct = median(batchMs), same = median(sameMs), bare = median(bareMs),
                 empty = median(emptyMs);
    std::printf("\n%-70s %10s\n", "measure", "value");
    std::printf("%-70s %8.3f ms\n", "10-line sale through SaleRepository::insertSale (median of 200)", sale);
    std::printf("%-70s %8.3f ms\n", "same rows through DatabaseClient::batch (triggers, no checks)", direct);
    std::printf("%-70s %8.3f ms\n", "same rows by plain prepared INSERTs, copy of the filled file", same);
    std::printf("%-70s %8.2f x\n", "ratio to the copy", same > 0 ? sale / same : 0.0);
    std::printf("%-70s %8.3f ms\n", "same rows by plain prepared INSERTs, copy without the kept figures' triggers",
                bare);
    std::printf("%-70s %8.2f x\n", "ratio to that copy", bare > 0 ? sale / bare : 0.0);
    std::printf("%-70s %8.3f ms\n", "10-line sale with an invoice discount through insertSale (median of 200)",
                median(discountedMs));
    std::printf("%-70s %8.2f x\n", "its ratio to the copy without the kept figures' triggers",
                bare > 0 ? median(discountedMs) / bare : 0.0);
    auto printPages = [](const char* side, const PageCounts& p) {
        std::printf("%-70s %5.0f / %3.0f\n", side, median(p.written), median(p.read));
    };
    std::printf("pages written to the log / read from the file per save (medians of 200):\n");
    printPages("  10-line sale through insertSale", salePages);
    printPages("  the same with an invoice discount", discountedPages);
    printPages("  plain INSERTs, copy with the kept figures' triggers", samePages);
    printPages("  plain INSERTs, copy without the kept figures' triggers", barePages);
    printPages("  plain INSERTs, empty file", emptyPages);
    std::printf("%-70s %8d\n", "checkpoints of the write connection's log beside the saves", checkpointsInLoop);
    auto printQuartiles = [](const char* side, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        std::printf("%-58s %7.2f %7.2f %7.2f %7.2f ms\n", side, ms[ms.size() / 10], ms[ms.size() / 4],
                    ms[ms.size() * 3 / 4], ms[ms.size() * 9 / 10]);
    };
    std::printf("%-58s %7s %7s %7s %7s\n", "spread of the timed saves", "p10", "p25", "p75", "p90");
    printQuartiles("  10-line sale through insertSale", saleMs);
    printQuartiles("  the same with an invoice discount", discountedMs);
    printQuartiles("  plain INSERTs, copy without the kept figures' triggers", bareMs);
    std::printf("%-70s %8.3f ms\n", "same rows by plain prepared INSERTs, empty file", empty);
    std::printf("%-70s %8.2f x\n", "ratio to the empty file", empty > 0 ? sale / empty : 0.0);
    std::printf("%-70s %8d\n", "sales refused", failures);
    std::printf("%-70s %8zu\n", "sale list rows", listRows);
    std::printf("%-70s %8.3f ms\n", "watchSaleList first list", median(listFirstMs));
    std::printf("%-70s %8.3f ms\n", "watchSaleList re-emit after a commit, with the shown page (median of 20)",
                median(listReemitMs));
    std::printf("%-70s %8.3f ms\n", "  of which the count and total delivered", median(listSummaryMs));
    std::printf("%-70s %8.3f ms\n", "  of which the shown page of 100 read again", median(listPageMs));
    std::printf("%-70s %8zu\n", "sales of the month", monthSales);
    std::printf("%-70s %8.3f ms\n", "watchTotalSales, a month, first list (median of 5)", median(monthFirstMs));
    std::printf("%-70s %8.3f ms\n", "watchTotalSales, a month, re-emit after a commit (median of 5)",
                median(monthReemitMs));
    return failures == 0 ? 0 : 1;
}
