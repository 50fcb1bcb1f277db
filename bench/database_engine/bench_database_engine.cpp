// Timed driver (not a test): downloads 100,000 products and 1,000,000 ledger lines through the
// sync engine's extension, then measures a 10-line voucher save through DatabaseClient (with the
// extension's upload-queue triggers) against the same rows written by plain prepared INSERTs into
// trigger-less tables in one transaction, a watch's re-emission delay after a commit, and the rate
// of the 100,000-row download apply.
#include "bench_timing.h"
#include "download_fill.h"
#include "database/engine/app_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

using namespace database::engine;
using bench::plainInsertSql;

namespace {

const QString kKey = QStringLiteral("benchmark-key-benchmark-key-benchmark-key-=");

QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Product row i of a download: "<name> i", barcode `firstBarcode` + i, sale price `price` + i % `spread`.
std::function<QJsonObject(int)> productRows(const char* name, qint64 firstBarcode, double price, int spread) {
    return [=](int i) {
        return QJsonObject{{"name", QString("%1 %2").arg(QLatin1String(name)).arg(i)},
                           {"barcode", QString::number(firstBarcode + i)},
                           {"sale_price", price + i % spread},
                           {"is_manage_stock", true},
                           {"business_id", bench::kBenchBusiness}};
    };
}

// Rows arrive as the sync service sends them: one checkpoint of one bucket, data lines of 1,000
// ops, the extension's sync client applying them on a write connection of its own with the sync
// worker's settings. The stream is faster than the apply, so, as the worker does with buffered
// lines, every line up to "checkpoint_complete" is fed in one write transaction (ended early
// when another writer waits, after at least 100 ms), and the apply of that line runs with the
// upload-queue triggers set aside. Answers the milliseconds from the first line to the committed checkpoint; the
// passive checkpoint of the write-ahead log that follows (outside the write lock) is printed apart.
double download(SyncDatabase& db, const QString& bucket, const QString& table, int count,
                const std::function<QJsonObject(int)>& row, qint64& nextOpId) {
    auto writer = db.openWriter();
    writer->executeOutsideTransaction("PRAGMA temp_store = MEMORY");  // as the sync worker's writer
    writer->executeOutsideTransaction("PRAGMA cache_size = -131072");
    auto control = [&](const QString& op, const QVariant& payload) {
        writer->writeTransaction([&](WriteContext& ctx) {
            ctx.query("SELECT powersync_control(?, ?)", {op, payload});
        });
    };
    // The checkpoint counts everything of the bucket, earlier calls' ops too.
    static std::map<QString, std::pair<qint64, quint32>> buckets;  // count, checksum
    auto& [held, checksum] = buckets[bucket];
    std::vector<QByteArray> lines;
    const qint64 first = nextOpId;
    for (int start = 0; start < count; start += 1000) {
        QJsonArray ops;
        for (int i = start; i < std::min(count, start + 1000); ++i) {
            const quint32 opChecksum = quint32(qHash(i) ^ 0x5bd1e995u);
            checksum += opChecksum;
            ops.append(QJsonObject{{"op_id", QString::number(nextOpId++)},
                                   {"op", "PUT"},
                                   {"object_type", table},
                                   {"object_id", uuid()},
                                   {"checksum", qint64(opChecksum)},
                                   {"data", QString::fromUtf8(QJsonDocument(row(i)).toJson(QJsonDocument::Compact))}});
        }
        lines.push_back(QJsonDocument(QJsonObject{{"data", QJsonObject{{"bucket", bucket}, {"data", ops}}}})
                            .toJson(QJsonDocument::Compact));
    }
    const QString last = QString::number(nextOpId - 1);
    held += nextOpId - first;
    // Every bucket the client holds is in the checkpoint: one left out would be dropped with its rows.
    QJsonArray described;
    for (const auto& [name, state] : buckets)
        described.append(
            QJsonObject{{"bucket", name}, {"checksum", qint64(state.second)}, {"count", state.first}, {"priority", 3}});
    const QByteArray checkpoint =
        QJsonDocument(QJsonObject{{"checkpoint", QJsonObject{{"last_op_id", last},
                                                             {"write_checkpoint", QJsonValue()},
                                                             {"buckets", described}}}})
            .toJson(QJsonDocument::Compact);
    lines.insert(lines.begin(), checkpoint);
    const QByteArray complete = QString("{\"checkpoint_complete\":{\"last_op_id\":\"%1\"}}").arg(last).toUtf8();
    control("start", QString("{\"schema\":") + db.rawSchema() + "}");
    QElapsedTimer timer;
    timer.start();
    double storedMs = 0, appliedMs = 0, committedMs = 0;
    bool applied = false;
    for (std::size_t next = 0; !applied;) {
        writer->writeTransaction([&](WriteContext& ctx) {
            auto feed = [&](const QByteArray& line) {
                ctx.query("SELECT powersync_control('line_text', CAST(? AS TEXT))", {line});
            };
            QElapsedTimer slice;
            slice.start();
            while (next < lines.size() && !(writer->othersWaiting() && slice.elapsed() >= 100)) feed(lines[next++]);
            if (next < lines.size()) return;
            storedMs = msSince(timer);
            db.withoutCrudTriggers(ctx, [&] { feed(complete); });
            appliedMs = msSince(timer);
            applied = true;
        });
        committedMs = msSince(timer);
    }
    // The passive checkpoint ran inside the last writeTransaction call, after its commit.
    std::printf(
        "  %d rows: lines stored in %.0f ms, checkpoint applied in %.0f ms, commit and passive checkpoint %.0f ms\n",
        count, storedMs, appliedMs - storedMs, committedMs - appliedMs);
    control("stop", QVariant());
    return committedMs;
}

struct Voucher {
    std::vector<std::pair<QString, RowValues>> rows;
};

Voucher makeVoucher(const QStringList& productIds, int n) {
    Voucher v;
    const QString saleId = uuid();
    const QString txId = uuid();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    v.rows.push_back({"sales",
                      {{"id", saleId},
                       {"invoice_no", QString("S-%1").arg(n)},
                       {"invoice_date", now},
                       {"total_invoice_amount", 1000.0},
                       {"total_paid", 1000.0},
                       {"is_quick_sale", 0},
                       {"customer_id", uuid()},
                       {"payment_mode_id", uuid()},
                       {"business_id", bench::kBenchBusiness},
                       {"created_by", "u1"},
                       {"created_at", now}}});
    v.rows.push_back({"transaction",
                      {{"id", txId},
                       {"transaction_type_id", uuid()},
                       {"transaction_date", now},
                       {"reference_no", QString("S-%1").arg(n)},
                       {"total_amount", 1000.0},
                       {"business_id", bench::kBenchBusiness},
                       {"created_by", "u1"},
                       {"created_at", now}}});
    for (int line = 0; line < 10; ++line) {
        const QString product = productIds.at((n * 10 + line) % productIds.size());
        v.rows.push_back({"sale_details",
                          {{"id", uuid()},
                           {"quantity", 1.0},
                           {"price", 100.0},
                           {"product_id", product},
                           {"sale_id", saleId},
                           {"unit_id", uuid()},
                           {"business_id", bench::kBenchBusiness},
                           {"created_by", "u1"},
                           {"created_at", now}}});
        v.rows.push_back({"transaction_detail",
                          {{"id", uuid()},
                           {"transaction_id", txId},
                           {"product_id", product},
                           {"quantity", -1.0},
                           {"unit_price", 100.0},
                           {"total_amount", 100.0},
                           {"business_id", bench::kBenchBusiness},
                           {"created_by", "u1"},
                           {"created_at", now}}});
    }
    return v;
}

}  // namespace

void printDownload(double apply, double floor, double bareFloor) {
    std::printf("%-64s %8.0f rows/s\n", "download apply of 100,000 products", apply);
    std::printf("%-64s %8.0f rows/s\n", "same rows by plain prepared INSERTs with the search index", floor);
    std::printf("%-64s %8.2f\n", "ratio of the apply to them", floor > 0 ? apply / floor : 0.0);
    std::printf("%-64s %8.0f rows/s\n", "same rows by plain prepared INSERTs, typed table alone", bareFloor);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    auto db = SyncDatabase::open(dir.filePath("powersync.db"), kKey, appEngineSchema());
    DatabaseClient client(db, appOrmMigration());
    client.select("SELECT 1");

    qint64 nextOpId = 1;
    std::printf("downloading 100,000 products...\n");
    const double productMs =
        download(*db, "products[]", "products", 100000, productRows("Product", 8900000000000LL, 10, 500), nextOpId);
    // The floors under the apply: the same 100,000 rows by plain prepared INSERTs in one
    // transaction into the same typed table of a file without triggers, op log or queue, (a) with
    // the products' search index that the synced file keeps (the same indexed file) and (b) the
    // typed table's own indexes alone.
    auto plainFloor = [&](const QString& file, bool withSearch) {
        auto c = Connection::open(dir.filePath(file), kKey, ConnectionRole::Writer);
        c->exec("PRAGMA temp_store = MEMORY");
        c->exec("PRAGMA cache_size = -131072");
        for (const QString& statement : schemaStatements(appEngineSchema())) c->exec(statement);
        if (withSearch)
            for (const EngineTable& table : appEngineSchema())
                for (const QString& statement : searchIndexStatements(table)) c->exec(statement);
        const QString sql =
            "INSERT INTO products (id, name, barcode, sale_price, is_manage_stock, business_id) VALUES (?, ?, ?, ?, ?, "
            "?)";
        QElapsedTimer t;
        t.start();
        c->exec("BEGIN IMMEDIATE");
        for (int i = 0; i < 100000; ++i)
            c->execute(sql, {uuid(), QString("Product %1").arg(i), QString::number(8900000000000LL + i), 10.0 + i % 500,
                             1, bench::kBenchBusiness});
        c->exec("COMMIT");
        const double ms = msSince(t);
        c->exec("DELETE FROM products");
        return std::pair{std::move(c), ms};
    };
    auto [searchDb, floorMs] = plainFloor("plain-search.db", true);
    auto [plainDb, bareFloorMs] = plainFloor("plain.db", false);
    searchDb.reset();
    auto rate = [](double ms) { return 100000.0 / (ms / 1000.0); };
    if (app.arguments().contains("--download-only")) {
        printDownload(rate(productMs), rate(floorMs), rate(bareFloorMs));
        return 0;
    }
    QStringList productIds;
    for (const auto& row : db->getAll("SELECT id FROM products LIMIT 1000").rows) productIds << row.at(0).toString();

    std::printf("downloading 1,000,000 ledger lines...\n");
    for (int part = 0; part < 10; ++part)
        download(
            *db, "ledger[]", "transaction_detail", 100000,
            [&](int i) {
                return QJsonObject{{"transaction_id", QString("t%1").arg(i / 10)},
                                   {"product_id", productIds.at(i % 1000)},
                                   {"quantity", 1.0},
                                   {"unit_price", 50.0},
                                   {"total_amount", 50.0},
                                   {"business_id", bench::kBenchBusiness}};
            },
            nextOpId);

    // Two plain sides: the empty typed tables of plain.db, and a copy of the synced file (the
    // same 1.1 million rows and indexes) with the upload-queue triggers dropped, so that the
    // ratio shows what the triggers cost and not what a large table costs.
    db->executeOutsideTransaction("PRAGMA wal_checkpoint(TRUNCATE)");
    QFile::copy(dir.filePath("powersync.db"), dir.filePath("same.db"));
    auto sameDb = Connection::open(dir.filePath("same.db"), kKey, ConnectionRole::Writer);
    sameDb->exec("PRAGMA temp_store = MEMORY");
    for (const auto& row : sameDb->query("SELECT name FROM sqlite_master WHERE type = 'trigger'").rows)
        sameDb->exec("DROP TRIGGER " + quoteIdentifier(row.at(0).toString()));
    auto plainSave = [](Connection& c, const Voucher& v) {
        c.exec("BEGIN IMMEDIATE");
        for (const auto& [table, values] : v.rows) {
            QVariantList args;
            for (const auto& [name, value] : values) args << value;
            c.query(plainInsertSql(table, values), args);
        }
        c.exec("COMMIT");
    };

    constexpr int kRuns = 200;
    std::vector<double> batchMs, plainMs, sameMs;
    QElapsedTimer timer;
    for (int n = 0; n < kRuns; ++n) {
        const Voucher v = makeVoucher(productIds, n);
        timer.start();
        client.batch([&](Batch& b) {
            for (const auto& [table, values] : v.rows) b.insert(table, values);
        });
        batchMs.push_back(msSince(timer));

        const Voucher p = makeVoucher(productIds, n + kRuns);
        timer.start();
        plainSave(*plainDb, p);
        plainMs.push_back(msSince(timer));

        const Voucher q = makeVoucher(productIds, n + 2 * kRuns);
        timer.start();
        plainSave(*sameDb, q);
        sameMs.push_back(msSince(timer));
        // Keep the queue from growing without bound, as the upload would.
        if (auto tx = db->nextCrudTransaction()) tx->complete();
    }
    sameDb.reset();

    std::vector<double> watchMs;
    qint64 committedAt = 0;
    QElapsedTimer clock;
    clock.start();
    std::vector<double>* sink = &watchMs;
    auto subscription = client.watch("SELECT count(*) FROM sales WHERE business_id = ?", {bench::kBenchBusiness},
                                     [&](const QueryResult&) {
                                         if (committedAt)
                                             sink->push_back(double(clock.nsecsElapsed() - committedAt) / 1e6);
                                         committedAt = 0;
                                     });
    auto pump = [&](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    };
    pump(50);
    for (int n = 0; n < 50; ++n) {
        const Voucher v = makeVoucher(productIds, 1000 + n);
        client.batch([&](Batch& b) { b.insert(v.rows[0].first, v.rows[0].second); });
        committedAt = clock.nsecsElapsed();
        pump(40);
    }

    // The same while another 100,000 products download on a thread of their own: how long a
    // local save waits for the write lock and commits, and how soon the watch shows it.
    std::printf("downloading 100,000 more products while saving locally...\n");
    std::vector<double> busyWatchMs, busySaveMs;
    sink = &busyWatchMs;
    std::atomic<bool> downloading{true};
    int failedSaves = 0;
    std::thread worker([&] {
        download(*db, "more_products[]", "products", 100000, productRows("Item", 8800000000000LL, 20, 300), nextOpId);
        downloading = false;
    });
    for (int n = 0; downloading; ++n) {
        const Voucher v = makeVoucher(productIds, 2000 + n);
        timer.start();
        try {
            client.batch([&](Batch& b) { b.insert(v.rows[0].first, v.rows[0].second); });
        } catch (const std::exception& e) {
            ++failedSaves;
            std::printf("  a local save failed after %.0f ms: %s\n", msSince(timer), e.what());
            continue;
        }
        busySaveMs.push_back(msSince(timer));
        committedAt = clock.nsecsElapsed();
        pump(40);
    }
    worker.join();
    pump(50);
    auto maxOf = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };

    const double batch = median(batchMs), plain = median(plainMs), same = median(sameMs);
    std::printf("\n%-64s %10s\n", "measure", "value");
    std::printf("%-64s %8.3f ms\n", "10-line voucher save through DatabaseClient (median)", batch);
    std::printf("%-64s %8.3f ms\n", "same rows by plain prepared INSERTs, empty file", plain);
    std::printf("%-64s %8.2f x\n", "ratio to the empty file", plain > 0 ? batch / plain : 0.0);
    std::printf("%-64s %8.3f ms\n", "same rows by plain prepared INSERTs, copy of the synced file", same);
    std::printf("%-64s %8.2f x\n", "ratio to the copy", same > 0 ? batch / same : 0.0);
    std::printf("%-64s %8.3f ms\n", "watch re-emission after a commit (median of 50)", median(watchMs));
    std::printf("%-64s %8.3f / %.3f ms\n", "local save during a 100,000-row download (median / max)",
                median(busySaveMs), maxOf(busySaveMs));
    std::printf("%-64s %8.3f / %.3f ms\n", "watch re-emission during that download (median / max)", median(busyWatchMs),
                maxOf(busyWatchMs));
    std::printf("%-64s %8d\n", "local saves that failed during that download", failedSaves);
    printDownload(rate(productMs), rate(floorMs), rate(bareFloorMs));
    return 0;
}
