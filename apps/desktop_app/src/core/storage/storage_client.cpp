/*
 * Keeps a few JSON values in the platform store and mirrors them in memory as observable cache
 * entries. Creation first reads or makes the two generated texts, with retries, and then fills the
 * cache from the start-up keys. A later write or delete goes to the store first and reaches the
 * cache entry, and through it the listeners, only when the store did not throw. The client's mutex
 * guards just the map of entries; each entry guards its own value and listeners, and neither lock
 * is held while a listener runs.
 */
#include "core/storage/storage_client.h"

#include "core/foundation/logger.h"
#include "core/foundation/service_slot.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUuid>

#include <openssl/rand.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <thread>
#include <vector>

namespace core {

namespace {

Logger& storageLogger() { return Logger::get(QStringLiteral("StorageClient")); }

// Wraps a JSON value so that a scalar can be written as a document and read back.
QString encodeJsonText(const QJsonValue& value) {
    QJsonArray wrapper{value};
    QByteArray text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    // "[<value>]" -> "<value>"
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

std::optional<QJsonValue> decodeJsonText(const QString& text) {
    QJsonParseError error{};
    const QByteArray wrapped = "[" + text.toUtf8() + "]";
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    // The size check matters because the brackets are added here: the text "1,2" parses as an
    // array of two and an empty text as an array of none, and neither is one value.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        return std::nullopt;
    }
    return doc.array().at(0);
}

// An empty stored text counts as missing and is replaced. A new value is returned only after it
// has been read back, so the caller gets what the store really kept. If the write succeeds but the
// read back fails, the next attempt finds that value and returns it instead of making another.
QString readOrCreateValue(PlatformStore& store, const QString& key, const std::function<QString()>& generate) {
    const QString failure = QStringLiteral("Value retrieval of key: ") + key + QStringLiteral(" failed!");
    try {
        if (auto existing = store.read(key); existing && !existing->isEmpty()) return *existing;
        store.write(key, generate());
        if (auto created = store.read(key); created && !created->isEmpty()) return *created;
    } catch (...) {
        // Any failure of the store counts as a failed attempt.
    }
    storageLogger().severe(failure);
    throw StorageClientException(failure);
}

QString readOrCreateWithRetry(PlatformStore& store, const QString& key, const std::function<QString()>& generate,
                              const StorageClientSetup& setup) {
    for (int attempt = 1;; ++attempt) {
        try {
            return readOrCreateValue(store, key, generate);
        } catch (const StorageClientException&) {
            // The eighth failure leaves with its own exception and without a wait, so there are at
            // most seven waits.
            if (attempt >= kStorageMaxAttempts) throw;
        }
        setup.sleep(storageRetryDelay(attempt, setup.jitter()));
    }
}

QString generateInstallationId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace

const QStringList& storageStartupKeys() {
    static const QStringList keys{storage_keys::kLocalSettings, storage_keys::kBusinessId,
                                  storage_keys::kSelectedPrinterAddress, storage_keys::kTokenRecord,
                                  storage_keys::kFirstLaunch};
    return keys;
}

const QStringList& storageSignOutKeys() {
    // The first-launch flag, the installation id and the database key are not listed, so they
    // outlive a sign-out.
    static const QStringList keys{storage_keys::kLocalSettings, storage_keys::kBusinessId,
                                  storage_keys::kSelectedPrinterAddress, storage_keys::kTokenRecord};
    return keys;
}

// ---- subscriptions and cache entries ----

StorageSubscription& StorageSubscription::operator=(StorageSubscription&& other) noexcept {
    // Without this check a self-assignment would cancel the very subscription it should keep.
    if (this != &other) {
        cancel();
        cancel_ = std::move(other.cancel_);
        // A moved-from std::function may still hold its target, so it is emptied here; otherwise
        // the other object's destructor could cancel this subscription.
        other.cancel_ = nullptr;
    }
    return *this;
}

void StorageSubscription::cancel() {
    if (cancel_) {
        // The member is emptied before the call, so a second cancel, even one made from inside the
        // function, does nothing.
        auto fn = std::move(cancel_);
        cancel_ = nullptr;
        fn();
    }
}

// Shared by the entry and, weakly, by its subscriptions. Ids are handed out in rising order and
// the map sorts by them, so listeners are called in the order they subscribed.
struct StorageCacheEntry::State {
    std::mutex mutex;
    QJsonValue value;
    std::map<quint64, std::shared_ptr<Listener>> listeners;
    quint64 nextId = 1;
};

StorageCacheEntry::StorageCacheEntry(QJsonValue seed) : state_(std::make_shared<State>()) {
    state_->value = std::move(seed);
}

StorageCacheEntry::~StorageCacheEntry() = default;

QJsonValue StorageCacheEntry::value() const {
    std::lock_guard lock(state_->mutex);
    return state_->value;
}

// The listeners are copied under the lock and called after it is released, so a listener may read
// the value, subscribe or cancel without a deadlock. The shared pointers keep a listener alive
// through its call even if it is cancelled meanwhile. An equal value is pushed like any other.
void StorageCacheEntry::push(const QJsonValue& value) {
    std::vector<std::shared_ptr<Listener>> listeners;
    {
        std::lock_guard lock(state_->mutex);
        state_->value = value;
        for (auto& [id, listener] : state_->listeners) listeners.push_back(listener);
    }
    for (auto& listener : listeners) (*listener)(value);
}

StorageSubscription StorageCacheEntry::listen(Listener listener) {
    auto shared = std::make_shared<Listener>(std::move(listener));
    quint64 id = 0;
    QJsonValue current;
    {
        // Registering and taking the current value under one lock leaves no gap in which a change
        // could be missed.
        std::lock_guard lock(state_->mutex);
        id = state_->nextId++;
        state_->listeners.emplace(id, shared);
        current = state_->value;
    }
    (*shared)(current);
    // The weak pointer lets a subscription outlive its entry: cancelling then finds no state and
    // does nothing.
    std::weak_ptr<State> weak = state_;
    return StorageSubscription([weak, id] {
        if (auto state = weak.lock()) {
            std::lock_guard lock(state->mutex);
            state->listeners.erase(id);
        }
    });
}

// ---- helpers ----

std::chrono::milliseconds storageRetryDelay(int failedAttempt, double r) {
    // With r = 1 the first failure waits 400 ms and the seventh 25,600 ms; with r = 1.25 the
    // seventh would be 32,000 ms and is cut to 30,000.
    const double ms = 200.0 * std::pow(2.0, failedAttempt) * r;
    // The limit is applied while the number is still a double, so a large power cannot overflow
    // the integer.
    return std::chrono::milliseconds(static_cast<qint64>(std::min(ms, 30000.0)));
}

// During creation this runs inside readOrCreateValue, so a failure of the random source counts as
// a failed attempt and is retried.
QString generateDatabaseKey() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        throw StorageClientException(QStringLiteral("The secure random source failed."));
    }
    const QByteArray raw(reinterpret_cast<const char*>(bytes), sizeof bytes);
    // An ordinary memset of a buffer that is not read again may be optimised away; this call is
    // not.
    OPENSSL_cleanse(bytes, sizeof bytes);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding));
}

// ---- the client ----

StorageClient::StorageClient(std::shared_ptr<PlatformStore> store, QString databaseKey, QString installationId,
                             QMap<QString, std::shared_ptr<StorageCacheEntry>> cache)
    : store_(std::move(store)),
      databaseKey_(std::move(databaseKey)),
      installationId_(std::move(installationId)),
      cache_(std::move(cache)) {}

QJsonValue StorageClient::readStoredJsonValue(const QString& key) const {
    const std::optional<QString> text = store_->read(key);
    // Undefined marks an absent key, while a stored JSON null comes back as null; jsonValueAs
    // turns both into nothing.
    if (!text) return QJsonValue(QJsonValue::Undefined);
    const std::optional<QJsonValue> value = decodeJsonText(*text);
    if (!value) {
        throw StorageClientException(QStringLiteral("The stored value of key: ") + key +
                                     QStringLiteral(" is not valid JSON."));
    }
    return *value;
}

void StorageClient::storageWrite(const QString& key, const QJsonValue& value) {
    store_->write(key, encodeJsonText(value));
    // Created when missing, so a value written after start-up is read back from the cache.
    ensureCacheEntry(key)->push(value);
}

void StorageClient::storageDelete(const QString& key) {
    store_->remove(key);
    // The entry stays in the map, so its listeners remain subscribed and hear of a later write. A
    // key without an entry gets none.
    if (auto entry = cacheEntry(key)) entry->push(QJsonValue(QJsonValue::Undefined));
}

void StorageClient::deleteSignOutKeys() {
    // A store failure ends the loop: the keys before it are already deleted, the rest stay.
    for (const QString& key : storageSignOutKeys()) storageDelete(key);
}

std::shared_ptr<StorageCacheEntry> StorageClient::cacheEntry(const QString& key) const {
    std::lock_guard lock(mutex_);
    // Unlike the index operator, value() adds nothing for an unknown key and returns a null
    // pointer.
    return cache_.value(key);
}

std::shared_ptr<StorageCacheEntry> StorageClient::ensureCacheEntry(const QString& key, const QJsonValue& seed) {
    std::lock_guard lock(mutex_);
    // The index operator adds a null slot for a new key, and it is filled under the same lock, so
    // two threads asking at once share one entry. The seed is ignored when an entry exists.
    auto& entry = cache_[key];
    if (!entry) entry = std::make_shared<StorageCacheEntry>(seed);
    return entry;
}

QStringList StorageClient::cachedKeys() const {
    std::lock_guard lock(mutex_);
    return cache_.keys();
}

// ---- creation ----

namespace {

QMap<QString, std::shared_ptr<StorageCacheEntry>> loadStorageCache(PlatformStore& store) {
    // The five reads run at once; results are taken in list order.
    std::vector<std::future<std::optional<QString>>> reads;
    for (const QString& key : storageStartupKeys()) {
        // The task may hold the store by reference because a future from std::async waits for its
        // task when destroyed, even if an earlier get() throws.
        reads.push_back(std::async(std::launch::async, [&store, key] { return store.read(key); }));
    }
    QMap<QString, std::shared_ptr<StorageCacheEntry>> cache;
    for (int i = 0; i < storageStartupKeys().size(); ++i) {
        const QString& key = storageStartupKeys().at(i);
        // A store failure is rethrown here and ends the creation; these reads are not retried.
        const std::optional<QString> text = reads[i].get();
        if (!text) continue;
        const std::optional<QJsonValue> value = decodeJsonText(*text);
        if (!value) {
            // One damaged value must not stop every start: it counts as absent.
            storageLogger().severe(QStringLiteral("Stored value of key: ") + key +
                                   QStringLiteral(" is not valid JSON; it is ignored."));
            continue;
        }
        cache.insert(key, std::make_shared<StorageCacheEntry>(*value));
    }
    return cache;
}

}  // namespace

StorageClient& createStorageClient(StorageClientSetup setup) {
    return ServiceSlot<StorageClient>::create([&]() -> std::unique_ptr<StorageClient> {
        Logger& logger = storageLogger();
        if (!setup.store) setup.store = createPlatformStore();
        // The defaults are filled in before the two tasks start, since both use them. A sleeper or
        // jitter passed in must therefore allow calls from two threads at once.
        if (!setup.sleep) setup.sleep = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
        if (!setup.jitter) setup.jitter = [] { return 0.75 + 0.5 * QRandomGenerator::global()->generateDouble(); };
        PlatformStore& store = *setup.store;

        auto id = std::async(std::launch::async, [&] {
            return readOrCreateWithRetry(store, storage_keys::kInstallationId, generateInstallationId, setup);
        });
        auto key = std::async(std::launch::async, [&] {
            return readOrCreateWithRetry(store, storage_keys::kCipherKey, generateDatabaseKey, setup);
        });
        // Both are waited for before either failure is passed on.
        id.wait();
        key.wait();
        // If both tasks failed, the exception of the installation id is the one passed on.
        QString installationId = id.get();
        QString databaseKey = key.get();

        // The installation id is copied, not moved, because it is logged below.
        auto client = std::make_unique<StorageClient>(setup.store, std::move(databaseKey), installationId,
                                                      loadStorageCache(store));
        logger.info(QStringLiteral("Instance is initialized."));
        logger.info(QStringLiteral("installationId: ") + installationId);
        return client;
    });
}

StorageClient& storageClientInstance() { return ServiceSlot<StorageClient>::instance(); }

bool storageClientExists() { return ServiceSlot<StorageClient>::exists(); }

void resetStorageClientForTests() { ServiceSlot<StorageClient>::resetForTests(); }

}  // namespace core
