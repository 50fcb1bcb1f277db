#pragma once
// What the benchmarks share: the fixture's key and business, ids, the median, and a temporary
// database with the application's schema opened as the application opens it (full key derivation).
#include "database/engine/app_database.h"
#include "database/engine/sync_database.h"

#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <vector>

namespace bench {

inline const QString kKey = QStringLiteral("benchmark-key-benchmark-key-benchmark-key-=");
inline const QString kBusiness = QStringLiteral("b0000000-0000-4000-8000-000000000001");

inline QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct BenchDatabase {
    BenchDatabase()
        : db(database::engine::SyncDatabase::open(dir.filePath("powersync.db"), kKey,
                                                  database::engine::appEngineSchema())),
          client(db, database::engine::appOrmMigration()) {
        client.select("SELECT 1");
    }
    QTemporaryDir dir;
    std::shared_ptr<database::engine::SyncDatabase> db;
    database::engine::DatabaseClient client;
};

}  // namespace bench
