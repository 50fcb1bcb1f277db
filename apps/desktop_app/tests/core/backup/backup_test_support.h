/*
 * Supplies the shared pieces of the backup tests, tied together by one key. makeDatabase encrypts
 * the database with it, makeStorage passes it to the StorageClient, and the tests use it again to
 * name archives and open restored copies. MemoryStore stands in for the platform's protected
 * store: tests seed it, read back what was written, or make it fail. LogCapture has to exist
 * before the action whose records a test wants to see.
 */
#pragma once
// Fixtures of the backup tests: an in-memory protected store, an encrypted database file with
// a few rows, and a log capture.
#include "core/foundation/logger.h"
#include "core/storage/platform_store.h"
#include "core/storage/storage_client.h"
#include "database/engine/sqlite_connection.h"
#include "testing/log_capture.h"
#include "testing/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>

#include <memory>
#include <mutex>

namespace backup_test {

inline const QString kKey = QStringLiteral("Q2lwaGVyS2V5LW9mLXRoZS10ZXN0cy0xMjM0NTY3OD0=");

class MemoryStore : public core::PlatformStore {
public:
    // A missing key gives nullopt, while a stored empty text is returned as a value.
    std::optional<QString> read(const QString& key) override {
        std::lock_guard lock(mutex_);
        if (failing) throw core::AppException(QStringLiteral("store unavailable"));
        return values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
    }
    void write(const QString& key, const QString& value) override {
        std::lock_guard lock(mutex_);
        if (failing) throw core::AppException(QStringLiteral("store unavailable"));
        values.insert(key, value);
    }
    void remove(const QString& key) override {
        std::lock_guard lock(mutex_);
        values.remove(key);
    }
    // Tests reach into this map without taking the mutex, so they do it while no backup is
    // running.
    QMap<QString, QString> values;
    // Makes read and write throw; remove ignores it.
    bool failing = false;

private:
    std::mutex mutex_;
};

// The cache starts without entries, and tests add the ones they need with ensureCacheEntry. The
// store is shared, so the test can still inspect it.
inline std::unique_ptr<core::StorageClient> makeStorage(std::shared_ptr<MemoryStore> store) {
    return std::make_unique<core::StorageClient>(store, kKey, QStringLiteral("install-1"),
                                                 QMap<QString, std::shared_ptr<core::StorageCacheEntry>>{});
}

// "powersync.db" in the folder, encrypted with kKey, in WAL mode, with `rows` rows in "items".
inline std::unique_ptr<database::engine::Connection> makeDatabase(const QString& folder, int rows) {
    QDir().mkpath(folder);
    auto db = database::engine::Connection::open(QDir(folder).filePath("powersync.db"), kKey,
                                                 database::engine::ConnectionRole::Writer);
    db->exec("CREATE TABLE IF NOT EXISTS items(id INTEGER PRIMARY KEY, pair INTEGER, amount REAL)");
    // One transaction covers all rows; with 0 rows it is simply empty. For 3 rows the pairs are 0,
    // 1 and 2, each with amount 1.5.
    db->exec("BEGIN");
    for (int i = 0; i < rows; ++i) db->execute("INSERT INTO items(pair, amount) VALUES (?, ?)", {i, 1.5});
    db->exec("COMMIT");
    return db;
}

inline QByteArray readAll(const QString& path) { return testing_support::fileBytes(path); }

// Every record at every level, as "logger|message".
struct LogCapture : testing_support::LogCapture {
    LogCapture()
        : testing_support::LogCapture([](const core::LogRecord& r) { return r.loggerName + "|" + r.message; }) {
        // Lowers the threshold so that records of minor levels reach the capture too.
        core::Logger::setRootLevel(core::LogLevel::All);
    }
    QStringList all() { return lines(); }
};

}  // namespace backup_test
