#pragma once
// A temporary encrypted database with the settings tables, and protected storage in memory.
#include "core/storage/storage_client.h"
#include "database/engine/app_database.h"
#include "database/engine/sync_database.h"
#include "settings/data/setting_details_repository.h"

#include <QDir>
#include <QJsonDocument>
#include <QMap>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace settings_test {

// Keeps texts in memory; can be told to fail its writes.
class MemoryStore : public core::PlatformStore {
public:
    std::optional<QString> read(const QString& key) override {
        if (!values.contains(key)) return std::nullopt;
        return values.value(key);
    }
    void write(const QString& key, const QString& value) override {
        if (failWrites) throw std::runtime_error("store is read-only");
        values.insert(key, value);
    }
    void remove(const QString& key) override { values.remove(key); }
    QMap<QString, QString> values;
    bool failWrites = false;
};

// A storage client whose cache holds the given start-up values, as start-up would have read them.
inline std::unique_ptr<core::StorageClient> makeStorage(std::shared_ptr<MemoryStore> store) {
    QMap<QString, std::shared_ptr<core::StorageCacheEntry>> cache;
    for (const QString& key : core::storageStartupKeys()) {
        QJsonValue seed(QJsonValue::Undefined);
        if (auto text = store->read(key)) {
            const QJsonDocument doc = QJsonDocument::fromJson(("[" + *text + "]").toUtf8());
            if (doc.isArray()) seed = doc.array().at(0);
        }
        cache.insert(key, std::make_shared<core::StorageCacheEntry>(seed));
    }
    return std::make_unique<core::StorageClient>(store, "db-key", "install-1", cache);
}

class SettingsDatabase {
public:
    SettingsDatabase() {
        db = database::engine::SyncDatabase::open(QDir(dir.path()).filePath("powersync.db"),
                                                  "k3y-for-settings-tests-0123456789abcdefghij=",
                                                  database::engine::appEngineSchema(),
                                                  database::engine::SyncDatabaseOptions{1});
        client = std::make_unique<database::engine::DatabaseClient>(db, database::engine::appOrmMigration());
    }
    void sql(const QString& statement, const QVariantList& params = {}) { client->customStatement(statement, params); }
    void section(const QString& id, int serial, const QString& name, const QString& key) {
        sql("INSERT INTO settings (id, serial_no, name, content_key) VALUES (?, ?, ?, ?)", {id, serial, name, key});
    }
    void group(const QString& id, int serial, const QString& name, const QString& key, const QString& sectionId) {
        sql("INSERT INTO settings_group (id, serial_no, name, content_key, settings_id) VALUES (?, ?, ?, ?, ?)",
            {id, serial, name, key, sectionId});
    }
    void detail(const QString& id, int serial, const QString& key, qint64 value, bool isLocal, const QString& groupId,
                bool hasRoute = false, const QString& name = {}) {
        sql("INSERT INTO settings_details (id, business_id, serial_no, name, value, content_key, has_route, is_local, "
            "settings_group_id) VALUES (?, 'b-1', ?, ?, ?, ?, ?, ?, ?)",
            {id, serial, name.isEmpty() ? key : name, value, key, hasRoute ? 1 : 0, isLocal ? 1 : 0, groupId});
    }
    qint64 storedValue(const QString& id) {
        const auto row = client->getFirstOrNull("SELECT value FROM settings_details WHERE id = ?", {id});
        return row ? row->at(0).toLongLong() : -1;
    }

    QTemporaryDir dir;
    std::shared_ptr<database::engine::SyncDatabase> db;
    std::unique_ptr<database::engine::DatabaseClient> client;
};

}  // namespace settings_test
