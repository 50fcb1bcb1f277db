// Timed driver (not a test): downloads 100,000 products and 1,000,000 ledger lines through the
// sync engine's extension, then measures a 10-line voucher save through DatabaseClient (with the
// extension's upload-queue triggers) against the same rows written by plain prepared INSERTs into
// trigger-less tables in one transaction, a watch's re-emission delay after a commit, and the rate
// of the 100,000-row download apply.
#include "database/engine/app_database.h"

#include "../common/bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace database::engine;

namespace {

using bench::kBusiness;
using bench::median;
using bench::uuid;


// Rows arrive as the sync service sends them: one checkpoint of one bucket, data lines of 1,000
// ops, the extension's sync client applying them on a write connection of its own. Answers the
// milliseconds from the first line to the applied checkpoint.
double download(SyncDatabase& db, const QString& bucket, const QString& table, int count,
                const std::function<QJsonObject(int)>& row, qint64& nextOpId) {
    auto writer = db.openWriter();
    writer->executeOutsideTransaction("PRAGMA temp_store = MEMORY");  // as the sync worker's writer
    auto control = [&](const QString& op, const QVariant& payload) {
        writer->writeTransaction([&](WriteContext& ctx) { ctx.query("SELECT powersync_control(?, ?)", {op, payload}); });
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
            ops.append(QJsonObject{{"op_id", QString::number(nextOpId++)}, {"op", "PUT"}, {"object_type", table},
                                   {"object_id", uuid()}, {"checksum", qint64(opChecksum)},
                                   {"data", QString::fromUtf8(QJsonDocument(row(i)).toJson(QJsonDocument::Compact))}});
        }
        lines.push_back(QJsonDocument(QJsonObject{{"data", QJsonObject{{"bucket", bucket}, {"data", ops}}}}).toJson(QJsonDocument::Compact));
    }
    const QString last = QString::number(nextOpId - 1);
    held += nextOpId - first;
    const qint64 total = held;
    const QByteArray checkpoint = QJsonDocument(QJsonObject{{"checkpoint", QJsonObject{{"last_op_id", last}, {"write_checkpoint", QJsonValue()},
        {"buckets", QJsonArray{QJsonObject{{"bucket", bucket}, {"checksum", qint64(checksum)}, {"count", total}, {"priority", 3}}}}}}})
                                      .toJson(QJsonDocument::Compact);
    control("start", QString("{\"schema\":") + db.rawSchema() + "}");
    QElapsedTimer timer;
    timer.start();
    // As the engine feeds a stream that is faster than the apply: write transactions of about 100 ms.
    lines.insert(lines.begin(), checkpoint);
    for (std::size_t next = 0; next < lines.size();) {
        writer->writeTransaction([&](WriteContext& ctx) {
            QElapsedTimer slice;
            slice.start();
            while (next < lines.size() && slice.elapsed() < 100)
                ctx.query("SELECT powersync_control('line_text', ?)", {QString::fromUtf8(lines[next++])});
        });
    }
    const double linesMs = double(timer.nsecsElapsed()) / 1e6;
    control("line_text", QString("{\"checkpoint_complete\":{\"last_op_id\":\"%1\"}}").arg(last));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("  %d rows: lines stored in %.0f ms, checkpoint applied in %.0f ms\n", count, linesMs, ms - linesMs);
    control("stop", QVariant());
    writer->executeOutsideTransaction("PRAGMA wal_checkpoint(PASSIVE)");
    return ms;
}

struct Voucher {
    std::vector<std::pair<QString, RowValues>> rows;
};

Voucher makeVoucher(const QStringList& productIds, int n) {
    Voucher v;
    const QString saleId = uuid();
    const QString txId = uuid();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    v.rows.push_back({"sales", {{"id", saleId}, {"invoice_no", QString("S-%1").arg(n)}, {"invoice_date", now},
                                {"total_invoice_amount", 1000.0}, {"total_paid", 1000.0}, {"is_quick_sale", 0},
                                {"customer_id", uuid()}, {"payment_mode_id", uuid()}, {"business_id", kBusiness},
                                {"created_by", "u1"}, {"created_at", now}}});
    v.rows.push_back({"transaction", {{"id", txId}, {"transaction_type_id", uuid()}, {"transaction_date", now},
                                      {"reference_no", QString("S-%1").arg(n)}, {"total_amount", 1000.0},
                                      {"business_id", kBusiness}, {"created_by", "u1"}, {"created_at", now}}});
    for (int line = 0; line < 10; ++line) {
        const QString product = productIds.at((n * 10 + line) % productIds.size());
        v.rows.push_back({"sale_details", {{"id", uuid()}, {"quantity", 1.0}, {"price", 100.0}, {"product_id", product},
                                           {"sale_id", saleId}, {"unit_id", uuid()}, {"business_id", kBusiness},
                                           {"created_by", "u1"}, {"created_at", now}}});
        v.rows.push_back({"transaction_detail", {{"id", uuid()}, {"transaction_id", txId}, {"product_id", product},
                                                 {"quantity", -1.0}, {"unit_price", 100.0}, {"total_amount", 100.0},
                                                 {"business_id", kBusiness}, {"created_by", "u1"}, {"created_at", now}}});
    }
    return v;
}

QString plainInsertSql(const QString& table, const RowValues& values) {
    QStringList names, marks;
    for (const auto& [name, value] : values) {
        names << quoteIdentifier(name);
        marks << "?";
    }
    return QString("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteIdentifier(table), names.join(", "), marks.join(", "));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::BenchDatabase fixture;
    auto& db = fixture.db;
    DatabaseClient& client = fixture.client;

    qint64 nextOpId = 1;
    std::printf("downloading 100,000 products...\n");
    const double productMs = download(*db, "products[]", "products", 100000, [](int i) {
        return QJsonObject{{"name", QString("Product %1").arg(i)}, {"barcode", QString::number(8900000000000LL + i)},
                           {"sale_price", 10.0 + i % 500}, {"is_manage_stock", true}, {"business_id", kBusiness}};
    }, nextOpId);
    if (app.arguments().contains("--download-only")) {
        std::printf("%-58s %8.0f rows/s\n", "download apply of 100,000 products", 100000.0 / (productMs / 1000.0));
        return 0;
    }
    QStringList productIds;
    for (const auto& row : db->getAll("SELECT id FROM products LIMIT 1000").rows) productIds << row.at(0).toString();

    std::printf("downloading 1,000,000 ledger lines...\n");
    for (int part = 0; part < 10; ++part)
        download(*db, "ledger[]", "transaction_detail", 100000, [&](int i) {
            return QJsonObject{{"transaction_id", QString("t%1").arg(i / 10)}, {"product_id", productIds.at(i % 1000)},
                               {"quantity", 1.0}, {"unit_price", 50.0}, {"total_amount", 50.0}, {"business_id", kBusiness}};
        }, nextOpId);

    // The plain side: the same typed tables in a file of their own, without triggers or queue.
    auto plainDb = Connection::open(fixture.dir.filePath("plain.db"), bench::kKey, ConnectionRole::Writer);
    for (const QString& statement : schemaStatements(appEngineSchema())) plainDb->exec(statement);

    constexpr int kRuns = 200;
    std::vector<double> batchMs, plainMs;
    QElapsedTimer timer;
    for (int n = 0; n < kRuns; ++n) {
        const Voucher v = makeVoucher(productIds, n);
        timer.start();
        client.batch([&](Batch& b) {
            for (const auto& [table, values] : v.rows) b.insert(table, values);
        });
        batchMs.push_back(double(timer.nsecsElapsed()) / 1e6);

        const Voucher p = makeVoucher(productIds, n + kRuns);
        timer.start();
        plainDb->exec("BEGIN IMMEDIATE");
        for (const auto& [table, values] : p.rows) {
            QVariantList args;
            for (const auto& [name, value] : values) args << value;
            plainDb->query(plainInsertSql(table, values), args);
        }
        plainDb->exec("COMMIT");
        plainMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Keep the queue from growing without bound, as the upload would.
        if (auto tx = db->nextCrudTransaction()) tx->complete();
    }

    std::vector<double> watchMs;
    qint64 committedAt = 0;
    int deliveries = 0;
    QElapsedTimer clock;
    clock.start();
    std::vector<double>* sink = &watchMs;
    auto subscription = client.watch("SELECT count(*) FROM sales WHERE business_id = ?", {kBusiness},
                                     [&](const QueryResult&) {
                                         ++deliveries;
                                         if (committedAt) sink->push_back(double(clock.nsecsElapsed() - committedAt) / 1e6);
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

    const double batch = median(batchMs), plain = median(plainMs);
    std::printf("\n%-58s %10s\n", "measure", "value");
    std::printf("%-58s %8.3f ms\n", "10-line voucher save through DatabaseClient (median)", batch);
    std::printf("%-58s %8.3f ms\n", "same rows by plain prepared INSERTs, one transaction", plain);
    std::printf("%-58s %8.2f x\n", "ratio", plain > 0 ? batch / plain : 0.0);
    std::printf("%-58s %8.3f ms\n", "watch re-emission after a commit (median of 50)", median(watchMs));
    std::printf("%-58s %8.0f rows/s\n", "download apply of 100,000 products", 100000.0 / (productMs / 1000.0));
    return 0;
}
