/*
 * Keeps key-value pairs in memory in place of the platform's store, under a mutex, and can be made
 * to refuse writes. makeStorage builds a StorageClient on it, with its cache optionally filled
 * from the startup keys.
 */
#include "testing/memory_store.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace testing_support {

std::optional<QString> MemoryStore::read(const QString& key) {
    std::lock_guard lock(mutex_);
    if (!values.contains(key)) return std::nullopt;
    return values.value(key);
}

void MemoryStore::write(const QString& key, const QString& value) {
    std::lock_guard lock(mutex_);
    if (failWrites) throw std::runtime_error("store is read-only");
    values.insert(key, value);
}

void MemoryStore::remove(const QString& key) {
    std::lock_guard lock(mutex_);
    values.remove(key);
}

std::unique_ptr<core::StorageClient> makeStorage(std::shared_ptr<MemoryStore> store, const StorageOptions& options) {
    QMap<QString, std::shared_ptr<core::StorageCacheEntry>> cache;
    if (options.readStartupKeys) {
        for (const QString& key : core::storageStartupKeys()) {
            // A key that is absent or unreadable stays Undefined, which differs from a stored JSON
            // null.
            QJsonValue seed(QJsonValue::Undefined);
            if (auto text = store->read(key)) {
                // Qt parses only an array or object at the top level, so a bare value is wrapped:
                // 5 becomes [5].
                const QJsonDocument doc = QJsonDocument::fromJson(("[" + *text + "]").toUtf8());
                if (doc.isArray()) seed = doc.array().at(0);
            }
            cache.insert(key, std::make_shared<core::StorageCacheEntry>(seed));
        }
    }
    return std::make_unique<core::StorageClient>(std::move(store), options.databaseKey, options.installationId, cache);
}

}  // namespace testing_support
