#pragma once
// A small hand-written schema and a temporary encrypted database for the engine's tests.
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

}  // namespace engine_test
