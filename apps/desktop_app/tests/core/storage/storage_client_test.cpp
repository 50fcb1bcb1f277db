/*
 * Plays the storage client against an in-memory store: creation of the installation id and
 * database key, retries, the start-up cache with its listeners, and deletion at sign-out. The
 * client is a single instance for the process, so the fixture resets it around each test. The fake
 * store belongs to the fixture and outlives such a reset, which is how a test plays a second start
 * over the same data. Waits are recorded instead of slept and the jitter is fixed, so the back-off
 * can be compared to the millisecond. The last test swaps the fake for the encrypted file store in
 * a temporary folder.
 */
#include "core/storage/storage_client.h"

#include "core/foundation/logger.h"
#include "core/foundation/service_slot.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <map>
#include <mutex>

using namespace core;
using namespace std::chrono_literals;

namespace {

// In-memory store; the first `failuresPerKey` reads of "id" and "cipherKey" fail, or every call
// when `alwaysFail`.
class FakeStore : public PlatformStore {
public:
    std::optional<QString> read(const QString& key) override {
        std::lock_guard lock(mutex);
        // The count is compared before it is raised: with failuresPerKey at 2, the counts 0 and 1
        // throw and the third read goes through. Other keys never reach the counter, and
        // alwaysFail leaves it untouched.
        if (alwaysFail || ((key == "id" || key == "cipherKey") && readFailures[key]++ < failuresPerKey))
            throw std::runtime_error("store unavailable");
        // Counts only the reads that got past the failure check; a key without a value still
        // counts.
        ++reads;
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    void write(const QString& key, const QString& value) override {
        std::lock_guard lock(mutex);
        // failWrites leaves reads working, so a client can start normally and then meet a store
        // that refuses its writes.
        if (alwaysFail || failWrites) throw std::runtime_error("store unavailable");
        ++writes;
        values[key] = value;
    }
    void remove(const QString& key) override {
        std::lock_guard lock(mutex);
        if (alwaysFail) throw std::runtime_error("store unavailable");
        values.erase(key);
    }

    // Held by the three store calls. The tests read the fields directly, without it, once create()
    // or a client call has returned.
    std::mutex mutex;
    std::map<QString, QString> values;
    // Counted per key, so "id" and "cipherKey" each get their full number of failures whatever
    // order they are read in.
    std::map<QString, int> readFailures;
    int failuresPerKey = 0;
    bool alwaysFail = false;
    bool failWrites = false;
    int reads = 0;
    int writes = 0;
};

// Collects log records for as long as it is in scope, so it has to be declared before create() to
// see the start-up records. The listener holds a pointer to this object, and the destructor
// unregisters it before the mutex and the vector go away.
struct LogCapture {
    LogCapture() {
        id = Logger::addListener([this](const LogRecord& r) {
            std::lock_guard lock(mutex);
            records.push_back(r);
        });
    }
    ~LogCapture() { Logger::removeListener(id); }
    // Hands out a copy made under the lock, so the caller can walk it while further records
    // arrive.
    std::vector<LogRecord> storageRecords() {
        std::lock_guard lock(mutex);
        std::vector<LogRecord> out;
        for (const auto& r : records)
            if (r.loggerName == "StorageClient") out.push_back(r);
        return out;
    }
    int id = 0;
    std::mutex mutex;
    std::vector<LogRecord> records;
};

class StorageClientTest : public ::testing::Test {
protected:
    // A second client cannot be created while one exists, so a leftover instance would make the
    // first create() of a test throw.
    void SetUp() override { resetStorageClientForTests(); }
    void TearDown() override { resetStorageClientForTests(); }

    // Starts a client over the fixture's store. Calling it twice without a reset in between throws
    // UnsupportedError.
    StorageClient& create() {
        StorageClientSetup setup;
        setup.store = store;
        // Returns at once and only notes the wait, so even a run through all attempts takes no
        // real time.
        setup.sleep = [this](std::chrono::milliseconds ms) {
            std::lock_guard lock(sleepMutex);
            sleeps.push_back(ms);
        };
        // A factor of 1.0 leaves the plain doubling: 400 ms, then 800 ms.
        setup.jitter = [] { return 1.0; };
        return createStorageClient(setup);
    }

    // Shared with the client but kept here, so the values are still there after
    // resetStorageClientForTests().
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::mutex sleepMutex;
    std::vector<std::chrono::milliseconds> sleeps;
};

TEST_F(StorageClientTest, FirstRunCreatesIdAndKeyAsPlainTextAndASecondRunReadsThemBack) {
    StorageClient& first = create();
    const QString id = first.installationId();
    const QString key = first.databaseKey();

    const QUuid uuid(id);
    EXPECT_FALSE(uuid.isNull());
    EXPECT_EQ(uuid.version(), QUuid::Random);
    // 32 hex digits and 4 dashes; the braces QUuid puts around its text by default would make it
    // 38.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toLower());
    // 32 bytes make ten groups of three, which give 40 characters, and two bytes over, which give
    // three characters and one '=': 44 in all.
    EXPECT_EQ(key.size(), 44);
    EXPECT_TRUE(key.endsWith('='));
    const QByteArray raw =
        QByteArray::fromBase64(key.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    // The decoder is told to stop on a bad character and then returns nothing, so the size also
    // proves that the key uses the URL alphabet.
    EXPECT_EQ(raw.size(), 32);
    EXPECT_EQ(store->values["id"], id) << "stored as plain text, not JSON";
    EXPECT_EQ(store->values["cipherKey"], key);
    // The id and the database key have their own getters and do not show up among the cached keys.
    EXPECT_TRUE(first.cachedKeys().isEmpty());

    // The second start must find both values and write nothing, so the count has to stand still.
    const int writesAfterFirstRun = store->writes;
    resetStorageClientForTests();
    StorageClient& second = create();
    EXPECT_EQ(second.installationId(), id);
    EXPECT_EQ(second.databaseKey(), key);
    EXPECT_EQ(store->writes, writesAfterFirstRun) << "no new value is generated";
}

TEST_F(StorageClientTest, GuardsTheSingleInstance) {
    try {
        storageClientInstance();
        FAIL() << "expected StateError";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), "StorageClient has not been initialized!");
    }
    StorageClient& client = create();
    EXPECT_EQ(&storageClientInstance(), &client);
    try {
        create();
        FAIL() << "expected UnsupportedError";
    } catch (const UnsupportedError& e) {
        EXPECT_EQ(e.message(), "StorageClient has already been initialized!");
    }
    EXPECT_EQ(&storageClientInstance(), &client);
}

// The wait is 400 ms doubled for each further failed attempt, times the random factor r, and the
// cap comes last.
TEST(StorageRetryDelay, DoublesFromFourHundredMillisecondsAndIsCappedAtThirtySeconds) {
    struct Case {
        int failedAttempt;
        double r;
        qint64 expectedMs;
    };
    // Attempt 3 with r 1.25 is 1600 * 1.25 = 2000. Attempt 7 with 1.25 is 32000, cut to 30000.
    // Attempt 8 would give 37500 if the cap were applied before the factor.
    const Case cases[] = {{1, 1.0, 400},   {2, 1.0, 800},   {2, 0.75, 600},   {3, 1.25, 2000},
                          {6, 1.0, 12800}, {7, 1.0, 25600}, {7, 1.25, 30000}, {8, 1.25, 30000}};
    for (const Case& c : cases) {
        EXPECT_EQ(storageRetryDelay(c.failedAttempt, c.r).count(), c.expectedMs)
            << "attempt " << c.failedAttempt << " r " << c.r;
    }
}

TEST_F(StorageClientTest, AStoreThatFailsTwiceThenWorksIsRetriedAfterTheBackOffWaits) {
    store->failuresPerKey = 2;
    LogCapture log;
    StorageClient& client = create();
    EXPECT_FALSE(client.databaseKey().isEmpty());
    std::vector<qint64> waits;
    for (auto ms : sleeps) waits.push_back(ms.count());
    // Sorted because the test does not depend on how the waits of the two values follow each
    // other.
    std::sort(waits.begin(), waits.end());
    EXPECT_EQ(waits, (std::vector<qint64>{400, 400, 800, 800})) << "two waits for each of the two values";
    int severe = 0;
    for (const auto& r : log.storageRecords()) severe += r.level == LogLevel::Severe;
    // One severe record for each failed read: two values, two failures each.
    EXPECT_EQ(severe, 4);
}

TEST_F(StorageClientTest, AStoreThatNeverWorksFailsAfterEightAttemptsPerValue) {
    store->alwaysFail = true;
    LogCapture log;
    try {
        create();
        FAIL() << "expected StorageClientException";
    } catch (const StorageClientException& e) {
        // The text is compared only up to the key name, since the test leaves open which of the
        // two values is reported.
        EXPECT_TRUE(e.text().startsWith("StorageClientException: Value retrieval of key: "));
    }
    // A failed start must leave no half-made instance behind, or a later attempt would be refused
    // as a second one.
    EXPECT_FALSE(storageClientExists());
    std::map<QString, int> perKey;
    for (const auto& r : log.storageRecords()) {
        if (r.level == LogLevel::Severe) perKey[r.message]++;
    }
    EXPECT_EQ(perKey["Value retrieval of key: id failed!"], 8);
    EXPECT_EQ(perKey["Value retrieval of key: cipherKey failed!"], 8);
    EXPECT_EQ(sleeps.size(), 14u) << "seven waits per value; none after the last attempt";
}

TEST_F(StorageClientTest, LogsItsStartAndNeverTheKey) {
    LogCapture log;
    StorageClient& client = create();
    const auto records = log.storageRecords();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[records.size() - 2].message, "Instance is initialized.");
    EXPECT_EQ(records.back().message, "installationId: " + client.installationId());
    // The records of every logger are walked here, not only those of the client, so the list is
    // read directly and needs the lock.
    std::lock_guard lock(log.mutex);
    for (const auto& r : log.records) {
        EXPECT_FALSE(r.message.contains(client.databaseKey()));
        EXPECT_FALSE(r.error.contains(client.databaseKey()));
    }
}

TEST_F(StorageClientTest, CacheHoldsTheStartUpKeysAndReadStoredValueChecksTheType) {
    // Values are stored as JSON text, so a string carries its own quotes while false and objects
    // stand bare.
    store->values = {{"firstLaunch", "false"},
                     {"selectedPrinterAddress", "\"AA:BB:CC\""},
                     {"localSettings", "{\"language\":\"bn\"}"},
                     {"dataBackup", "{\"sha256\":\"ab\"}"}};
    StorageClient& client = create();
    // dataBackup is in the store but not in the cache, and the keys come back in alphabetical
    // order.
    EXPECT_EQ(client.cachedKeys(), (QStringList{"firstLaunch", "localSettings", "selectedPrinterAddress"}));

    // The result is an optional: an absent entry would not equal false, so this also proves that
    // the value was found.
    EXPECT_EQ(client.readStoredValue<bool>("firstLaunch"), false);
    EXPECT_EQ(client.readStoredValue<QString>("firstLaunch"), std::nullopt) << "a boolean is not a text";
    EXPECT_EQ(client.readStoredValue<QString>("selectedPrinterAddress"), QString("AA:BB:CC"));
    EXPECT_EQ(client.readStoredValue<QJsonObject>("localSettings")->value("language").toString(), "bn");
    EXPECT_EQ(client.readStoredValue<bool>("tokenRecord"), std::nullopt) << "no entry";
    EXPECT_EQ(client.readStoredValue<QJsonObject>("dataBackup"), std::nullopt) << "not a start-up key";
    // readStoredJson goes to the store.
    EXPECT_EQ(client.readStoredJson<QJsonObject>("dataBackup")->value("sha256").toString(), "ab");
    EXPECT_EQ(client.readStoredJson<bool>("dataBackup"), std::nullopt);
    EXPECT_EQ(client.readStoredJson<QJsonObject>("absent"), std::nullopt);
}

TEST_F(StorageClientTest, AStartUpValueThatIsNotJsonIsLoggedAndTreatedAsAbsent) {
    store->values = {{"localSettings", "{broken"}, {"firstLaunch", "false"}};
    LogCapture log;
    StorageClient& client = create();
    // One unreadable value does not stop the start or cost the other keys their entries.
    EXPECT_EQ(client.cachedKeys(), QStringList{"firstLaunch"});
    EXPECT_EQ(client.readStoredValue<QJsonObject>("localSettings"), std::nullopt);
    bool logged = false;
    for (const auto& r : log.storageRecords()) {
        if (r.level == LogLevel::Severe && r.message.contains("localSettings")) {
            logged = true;
            EXPECT_FALSE(r.message.contains("{broken")) << "the value itself is not logged";
        }
    }
    EXPECT_TRUE(logged);
    // The cached read reports the broken text as absent, while the read that goes to the store
    // throws on it.
    EXPECT_THROW(client.readStoredJson<QJsonObject>("localSettings"), StorageClientException);
}

TEST_F(StorageClientTest, WriteStoresJsonAndUpdatesTheCacheEvenForAKeyWithoutEntry) {
    StorageClient& client = create();
    const QJsonObject record{{"token", "t1"}, {"refreshTokenRecord", QJsonObject{{"token", "r1"}}}};
    std::vector<QJsonValue> seen;
    client.storageWrite("tokenRecord", record);
    // QJsonObject keeps its keys sorted, so refreshTokenRecord comes before token although it was
    // added second.
    EXPECT_EQ(store->values["tokenRecord"], "{\"refreshTokenRecord\":{\"token\":\"r1\"},\"token\":\"t1\"}");
    EXPECT_EQ(client.readStoredValue<QJsonObject>("tokenRecord"), record);

    auto subscription = client.cacheEntry("tokenRecord")->listen([&](const QJsonValue& v) { seen.push_back(v); });
    client.storageWrite("tokenRecord", QJsonObject{{"token", "t2"}});
    client.storageWrite("firstLaunch", false);
    EXPECT_EQ(store->values["firstLaunch"], "false");
    client.storageWrite("selectedPrinterAddress", QStringLiteral("AA"));
    EXPECT_EQ(store->values["selectedPrinterAddress"], "\"AA\"");
    ASSERT_EQ(seen.size(), 2u) << "the current value is replayed, then each change";
    EXPECT_EQ(seen[0].toObject(), record);
    EXPECT_EQ(seen[1].toObject().value("token").toString(), "t2");

    subscription.cancel();
    client.storageWrite("tokenRecord", QJsonObject{{"token", "t3"}});
    EXPECT_EQ(seen.size(), 2u) << "a cancelled listener hears nothing";
}

TEST_F(StorageClientTest, AFailedWriteLeavesTheCacheAsItWas) {
    store->values = {{"firstLaunch", "true"}};
    StorageClient& client = create();
    // Set only after create(), because the first start itself has to write the id and the database
    // key.
    store->failWrites = true;
    EXPECT_THROW(client.storageWrite("firstLaunch", false), std::runtime_error);
    EXPECT_EQ(client.readStoredValue<bool>("firstLaunch"), true);
}

TEST_F(StorageClientTest, DeleteTellsListenersAndSignOutKeepsTheLongLivedKeys) {
    store->values = {{"tokenRecord", "{\"token\":\"t\"}"},
                     {"localSettings", "{}"},
                     {"firstLaunch", "false"},
                     {"businessId", "\"b1\""},
                     {"selectedPrinterAddress", "\"AA\""},
                     {"dataBackup", "{}"}};
    StorageClient& client = create();
    std::vector<QJsonValue> seen;
    auto subscription = client.cacheEntry("tokenRecord")->listen([&](const QJsonValue& v) { seen.push_back(v); });

    client.deleteSignOutKeys();
    // The first value is the replay at listen(), the second comes from the deletion.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].isUndefined()) << "listeners receive the empty value";
    EXPECT_EQ(client.readStoredValue<QJsonObject>("tokenRecord"), std::nullopt);
    for (const char* gone : {"localSettings", "businessId", "selectedPrinterAddress", "tokenRecord"}) {
        EXPECT_EQ(store->values.count(gone), 0u) << gone;
    }
    // id and cipherKey were not among the values set above; create() wrote them.
    for (const char* kept : {"id", "cipherKey", "firstLaunch", "dataBackup"}) {
        EXPECT_EQ(store->values.count(kept), 1u) << kept;
    }
}

TEST_F(StorageClientTest, SurvivesARestartOnTheEncryptedFileStore) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    StorageClientSetup setup;
    setup.store = createEncryptedFileStore(dir.path());
    StorageClient& first = createStorageClient(setup);
    // Copied out before the reset, so the comparison does not go through the first client again.
    const QString key = first.databaseKey();
    first.storageWrite("firstLaunch", false);

    resetStorageClientForTests();
    StorageClientSetup again;
    // A new store object on the same folder, so the values can only come from the files.
    again.store = createEncryptedFileStore(dir.path());
    StorageClient& second = createStorageClient(again);
    EXPECT_EQ(second.databaseKey(), key);
    EXPECT_EQ(second.readStoredValue<bool>("firstLaunch"), false);
}

}  // namespace
