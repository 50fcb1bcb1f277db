#pragma once
// A small hand-written schema and a temporary encrypted database for the engine's tests.
#include "database/engine/app_database.h"
#include "database/engine/sync_database.h"
#include "testing/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace engine_test {

using namespace database::engine;

inline EngineSchema smallSchema() {
    return {
        EngineTable{"attachments_queue", {{"filename", ColumnType::Text}, {"state", ColumnType::Integer}}, {}, true},
        EngineTable{"products",
                    {{"name", ColumnType::Text},
                     {"sale_price", ColumnType::Real},
                     {"is_active", ColumnType::Integer},
                     {"business_id", ColumnType::Text}},
                    {{"businesses", {"business_id"}}}},
        EngineTable{"sales",
                    {{"invoice_no", ColumnType::Text}, {"total", ColumnType::Real}, {"business_id", ColumnType::Text}},
                    {{"businesses", {"business_id"}}}},
        EngineTable{"transaction", {{"note", ColumnType::Text}}, {}},
    };
}

inline const QString kKey = QStringLiteral("q2u6lVdQ0Jm0c5a8R1o-Xr0hO0m4sQ'7cQf1dZb9kTg=");

class EngineTest : public ::testing::Test {
protected:
    QString dbPath() const { return QDir(dir.path()).filePath("powersync.db"); }
    std::shared_ptr<SyncDatabase> openDb(const QString& key = kKey) {
        return SyncDatabase::open(dbPath(), key, smallSchema(), SyncDatabaseOptions{1});  // one key derivation less
    }
    static QByteArray fileBytes(const QString& path) { return testing_support::fileBytes(path); }
    QTemporaryDir dir;
};

// Each row of `sql`'s answer as its cells joined by '|', a null cell as "null".
inline QStringList rowsOf(SyncDatabase& db, const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    for (const QVariantList& row : db.getAll(sql, params).rows) {
        QStringList cells;
        for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("null") : v.toString());
        out << cells.join('|');
    }
    return out;
}

// Notes in `out`, under `what`, the kept rows where they are not the rows recomputed in full.
inline void noteDifference(QStringList& out, const QString& what, const QStringList& kept, const QStringList& full) {
    if (kept != full) out << what + ": " + kept.join(' ') + " instead of " + full.join(' ');
}

// A test of the application's own schema: its database, a write of SQL, a table's row count.
class AppSchemaTest : public EngineTest {
protected:
    void SetUp() override { db = open(appEngineSchema()); }
    std::shared_ptr<SyncDatabase> open(const EngineSchema& schema) {
        return SyncDatabase::open(dbPath(), kKey, schema, SyncDatabaseOptions{1});
    }
    void exec(const QString& sql) {
        db->writeTransaction([&](WriteContext& ctx) { ctx.connection().exec(sql); });
    }
    qint64 count(const QString& table) {
        return db->getAll("SELECT COUNT(*) FROM " + table).rows.front().at(0).toLongLong();
    }
    std::shared_ptr<SyncDatabase> db;
};

}  // namespace engine_test
