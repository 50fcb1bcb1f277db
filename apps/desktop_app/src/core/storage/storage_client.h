#pragma once
// StorageClient: the few values that survive a restart and stay private to the user
// (installation id, database key, device settings, session token record, chosen printer,
// first-launch flag, last backup). One instance per process, created at the start-up stage
// "preferences" before the database opens.
//
// Threads: createStorageClient is synchronous and may sleep between retries (up to about a
// minute when the store keeps failing), so the start-up runs it on a worker
// (QtConcurrent::run) and continues on the UI thread. Every other member is thread-safe;
// listeners of a cache entry run on the thread that wrote or deleted the value.
#include "core/foundation/errors.h"
#include "core/storage/platform_store.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

namespace core {

// Keys of the store.
namespace storage_keys {
inline const QString kInstallationId = QStringLiteral("id");
inline const QString kCipherKey = QStringLiteral("cipherKey");
inline const QString kLocalSettings = QStringLiteral("localSettings");
inline const QString kBusinessId = QStringLiteral("businessId");
inline const QString kSelectedPrinterAddress = QStringLiteral("selectedPrinterAddress");
inline const QString kTokenRecord = QStringLiteral("tokenRecord");
inline const QString kFirstLaunch = QStringLiteral("firstLaunch");
inline const QString kDataBackup = QStringLiteral("dataBackup");
}  // namespace storage_keys

// Read into the cache at creation, in this order.
const QStringList& storageStartupKeys();
// Deleted by the sign-out clean-up.
const QStringList& storageSignOutKeys();

class StorageClientException : public AppException {
public:
    using AppException::AppException;
    QString typeName() const override { return QStringLiteral("StorageClientException"); }
    QString text() const override { return QStringLiteral("StorageClientException: ") + message(); }
};

// A JSON value as T, or nothing when it is absent, null or of another type.
// T: bool, QString, double, qint64, int, QJsonObject, QJsonArray or QJsonValue (any non-null).
template <typename T>
std::optional<T> jsonValueAs(const QJsonValue& value) {
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if constexpr (std::is_same_v<T, QJsonValue>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (value.isBool()) return value.toBool();
    } else if constexpr (std::is_same_v<T, QString>) {
        if (value.isString()) return value.toString();
    } else if constexpr (std::is_same_v<T, double>) {
        if (value.isDouble()) return value.toDouble();
    } else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, int>) {
        if (value.isDouble()) {
            const double d = value.toDouble();
            if (d == static_cast<double>(static_cast<T>(d))) return static_cast<T>(d);
        }
    } else if constexpr (std::is_same_v<T, QJsonObject>) {
        if (value.isObject()) return value.toObject();
    } else if constexpr (std::is_same_v<T, QJsonArray>) {
        if (value.isArray()) return value.toArray();
    } else {
        static_assert(sizeof(T) == 0, "jsonValueAs: unsupported type");
    }
    return std::nullopt;
}

// Ends a listener's subscription when destroyed.
class StorageSubscription {
public:
    StorageSubscription() = default;
    explicit StorageSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    StorageSubscription(StorageSubscription&& other) noexcept : cancel_(std::move(other.cancel_)) {
        other.cancel_ = nullptr;
    }
    StorageSubscription& operator=(StorageSubscription&& other) noexcept;
    StorageSubscription(const StorageSubscription&) = delete;
    StorageSubscription& operator=(const StorageSubscription&) = delete;
    ~StorageSubscription() { cancel(); }
    void cancel();

private:
    std::function<void()> cancel_;
};

// The observable latest value of one key (undefined QJsonValue = nothing). A new listener
// receives the current value at once, then every later change.
class StorageCacheEntry {
public:
    using Listener = std::function<void(const QJsonValue&)>;
    explicit StorageCacheEntry(QJsonValue seed = QJsonValue(QJsonValue::Undefined));
    ~StorageCacheEntry();

    QJsonValue value() const;
    void push(const QJsonValue& value);
    [[nodiscard]] StorageSubscription listen(Listener listener);

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Everything the creation needs from outside; tests replace the store, the sleeper and the jitter.
struct StorageClientSetup {
    std::shared_ptr<PlatformStore> store;                  // default: createPlatformStore()
    std::function<void(std::chrono::milliseconds)> sleep;  // default: sleeps the thread
    std::function<double()> jitter;                        // default: uniform in [0.75, 1.25)
};

// Wait after the n-th failed attempt (n from 1): 200 ms × 2^n × r, at most 30 s.
std::chrono::milliseconds storageRetryDelay(int failedAttempt, double r);
inline constexpr int kStorageMaxAttempts = 8;

// 32 bytes from the secure random source in base64url with "=" padding (44 characters).
QString generateDatabaseKey();

class StorageClient {
public:
    static inline const QString kServiceName = QStringLiteral("StorageClient");

    StorageClient(std::shared_ptr<PlatformStore> store, QString databaseKey, QString installationId,
                  QMap<QString, std::shared_ptr<StorageCacheEntry>> cache);

    const QString& installationId() const { return installationId_; }
    // The key of the encrypted database. Never logged, shown or written anywhere else.
    const QString& databaseKey() const { return databaseKey_; }

    // The cached value of the key as T; nothing without an entry or for another type. Never
    // touches the store, never fails.
    template <typename T>
    std::optional<T> readStoredValue(const QString& key) const {
        const auto entry = cacheEntry(key);
        return entry ? jsonValueAs<T>(entry->value()) : std::nullopt;
    }

    // Reads the key from the store now, as T; nothing when absent or of another type. Throws
    // StorageClientException when the stored text is not JSON, and the store's own failure.
    // Leaves the cache alone.
    template <typename T>
    std::optional<T> readStoredJson(const QString& key) const {
        return jsonValueAs<T>(readStoredJsonValue(key));
    }
    QJsonValue readStoredJsonValue(const QString& key) const;

    // Stores the value's JSON text, then pushes the value to the key's cache entry (created
    // when the key had none). A store failure is thrown and the cache is left as it was.
    void storageWrite(const QString& key, const QJsonValue& value);
    // Deletes the key, then pushes nothing to its cache entry when there is one.
    void storageDelete(const QString& key);
    // The sign-out part: deletes "localSettings", "businessId", "selectedPrinterAddress", "tokenRecord".
    void deleteSignOutKeys();

    // The key's cache entry, or null without one.
    std::shared_ptr<StorageCacheEntry> cacheEntry(const QString& key) const;
    // The key's cache entry, made with `seed` when the key has none yet.
    std::shared_ptr<StorageCacheEntry> ensureCacheEntry(const QString& key,
                                                        const QJsonValue& seed = QJsonValue(QJsonValue::Undefined));
    QStringList cachedKeys() const;

private:
    std::shared_ptr<PlatformStore> store_;
    QString databaseKey_;
    QString installationId_;
    mutable std::mutex mutex_;
    QMap<QString, std::shared_ptr<StorageCacheEntry>> cache_;
};

// Creates the single instance: reads or makes "id" and "cipherKey" (each under the retry
// rule, both at once), loads the start-up keys into the cache and logs "Instance is
// initialized." and "installationId: <id>" on "StorageClient". A second creation fails with
// "StorageClient has already been initialized!" (UnsupportedError); after eight failed
// attempts for a value its StorageClientException is thrown and nothing is kept.
StorageClient& createStorageClient(StorageClientSetup setup = {});
// The instance; "StorageClient has not been initialized!" (StateError) before creation.
StorageClient& storageClientInstance();
bool storageClientExists();
// Tests only: forgets the instance.
void resetStorageClientForTests();

}  // namespace core
