// Timed driver (not a test): builds a database of 100,000 products and 1,000,000 ledger lines,
// then measures a 10-line voucher save through DatabaseClient against the same rows written by
// plain prepared INSERTs in one transaction, a watch's re-emission delay after a commit, and the
// rate of a 100,000-row download apply.
#include "database/engine/app_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace database::engine;

namespace {

const QString kKey = QStringLiteral("benchmark-key-benchmark-key-benchmark-key-=");
const QString kBusiness = QStringLiteral("b0000000-0000-4000-8000-000000000001");

QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double fill(SyncDatabase& db, const QString& table, int count, int chunk,
            const std::function<QJsonObject(int)>& row) {
    QElapsedTimer timer;
    double applyMs = 0;
    for (int start = 0; start < count; start += chunk) {
        std::vector<ServerOp> ops;
        ops.reserve(size_t(chunk));
        for (int i = start; i < std::min(count, start + chunk); ++i) {
            ops.push_back({ServerOp::Kind::Put, table, uuid(), row(i)});
        }
        timer.start();
        if (!db.applyServerChanges(ops)) std::fprintf(stderr, "download held back\n");
        applyMs += double(timer.nsecsElapsed()) / 1e6;
    }
    return applyMs;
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

QString plainInsertSql(const SyncDatabase& db, const QString& table, const RowValues& values) {
    QStringList names, marks;
    for (const auto& [name, value] : values) {
        names << quoteIdentifier(name);
        marks << "?";
    }
    return QString("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoteIdentifier(db.table(table)->internalName()), names.join(", "), marks.join(", "));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto db = SyncDatabase::open(dir.filePath("powersync.db"), kKey, appEngineSchema());
    DatabaseClient client(db, appOrmMigration());
    client.select("SELECT 1");

    std::printf("filling 100,000 products...\n");
    const double productMs = fill(*db, "products", 100000, 100000, [](int i) {
        return QJsonObject{{"name", QString("Product %1").arg(i)}, {"barcode", QString::number(8900000000000LL + i)},
                           {"sale_price", 10.0 + i % 500}, {"is_manage_stock", true}, {"business_id", kBusiness}};
    });
    if (app.arguments().contains("--download-only")) {
        std::printf("%-58s %8.0f rows/s\n", "download apply of 100,000 products", 100000.0 / (productMs / 1000.0));
        return 0;
    }
    QStringList productIds;
    for (const auto& row : db->getAll("SELECT id FROM products LIMIT 1000").rows) productIds << row.at(0).toString();

    std::printf("filling 1,000,000 ledger lines...\n");
    fill(*db, "transaction_detail", 1000000, 50000, [&](int i) {
        return QJsonObject{{"transaction_id", QString("t%1").arg(i / 10)}, {"product_id", productIds.at(i % 1000)},
                           {"quantity", 1.0}, {"unit_price", 50.0}, {"total_amount", 50.0}, {"business_id", kBusiness}};
    });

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
        db->writeTransaction([&](WriteContext& ctx) {
            for (const auto& [table, values] : p.rows) {
                QVariantList args;
                for (const auto& [name, value] : values) args << value;
                ctx.execute(plainInsertSql(*db, table, values), args);
            }
        });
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
