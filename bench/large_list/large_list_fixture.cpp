/*
 * Opens the benchmark database and fills it with generated products, applying them as server
 * changes instead of local edits. The sync database is opened first and the client is built over
 * it; both are returned together. Filling starts from the number of rows already present, so a
 * full file is only opened and a partly filled one is continued.
 */
#include "large_list_fixture.h"

#include "database/engine/app_database.h"

#include <QJsonObject>

#include <cstdio>

namespace large_list {

namespace {
// A fixed key: the file holds made-up products only.
const QString kKey = QStringLiteral("large-list-benchmark-key-large-list-bench=");
const QStringList kWords{"Rice",  "Sugar",   "Salt",     "Tea",   "Lentil",  "Flour", "Oil",
                         "Soap",  "Shampoo", "Biscuit",  "Milk",  "Butter",  "Ghee",  "Honey",
                         "Spice", "Chili",   "Turmeric", "Cumin", "Noodles", "Juice"};
const QStringList kKinds{"Premium", "Classic", "Family", "Mini", "Super", "Gold", "Fresh", "Pure", "Extra", "Daily"};
}  // namespace

// Words change with each number and kinds every 20, so the pairs repeat after 200 and the padded
// number keeps names distinct. For 47: 47 % 20 = 7 and 47 / 20 = 2 give "Soap Family 00047".
QString productName(int i) {
    return QStringLiteral("%1 %2 %3")
        .arg(kWords[i % kWords.size()], kKinds[(i / 20) % kKinds.size()])
        .arg(i, 5, 10, QLatin1Char('0'));
}

BenchmarkDatabase openBenchmarkDatabase(const QString& path, int products) {
    using namespace database::engine;
    BenchmarkDatabase db;
    db.sync = SyncDatabase::open(path, kKey, appEngineSchema());
    db.client = std::make_unique<DatabaseClient>(db.sync, appOrmMigration());
    const int have = db.client->getFirstOrNull(QStringLiteral("SELECT COUNT(*) FROM products"))->first().toInt();
    if (have < products) std::printf("filling %d products...\n", products - have);
    constexpr int kChunk = 20000;
    // The row count serves as the next number, which supposes products 0 to have - 1 exist. With
    // 30,000 present, the chunks start at 30000, 50000, 70000 and 90000, the last cut short at
    // 100,000.
    for (int start = have; start < products; start += kChunk) {
        std::vector<ServerOp> ops;
        for (int i = start; i < std::min(products, start + kChunk); ++i) {
            ops.push_back({ServerOp::Kind::Put, QStringLiteral("products"), QStringLiteral("product-%1").arg(i),
                           QJsonObject{{"name", productName(i)},
                                       {"barcode", QString::number(8900000000000LL + qint64(i) * 7919 % 100000000)},
                                       {"sale_price", 10.0 + i % 500},
                                       {"category_id", "cat-1"},
                                       {"unit_id", "unit-1"},
                                       {"business_id", "b0000000-0000-4000-8000-000000000001"},
                                       {"created_by", "u1"},
                                       {"created_at", 1700000000000.0 + i}}});
        }
        if (!db.sync->applyServerChanges(ops))
            std::fprintf(stderr, "download held back: the upload queue is not empty\n");
    }
    return db;
}

}  // namespace large_list
