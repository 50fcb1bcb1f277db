// The protected store where no key store answers: the session bus named here does not exist, so
// not even a key store of the machine running the tests is reached.
#include "core/foundation/logger.h"
#include "core/storage/platform_store.h"
#include "core/storage/storage_client.h"
#include "core/storage/system_key_store.h"
#include "testing/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

using namespace core;

namespace {

class NoKeyStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static QTemporaryDir nowhere;
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(nowhere.filePath("no-bus")));
    }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        listener_ = Logger::addListener([this](const LogRecord& r) {
            std::lock_guard lock(mutex_);
            if (r.message.contains("key store")) lines_.push_back(r.message);
        });
    }
    void TearDown() override { Logger::removeListener(listener_); }

    QString folder(const char* name) const { return dir.filePath(name); }
    static QString keyPath(const QString& folder) { return QDir(folder).filePath("protected_storage.key"); }
    static QString dataPath(const QString& folder) { return QDir(folder).filePath("protected_storage.bin"); }
    static QByteArray contents(const QString& path) { return testing_support::fileBytes(path); }
    QStringList lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    QTemporaryDir dir;
    std::mutex mutex_;
    QStringList lines_;
    int listener_ = 0;
};

TEST_F(NoKeyStoreTest, TheFileStoreServesAndTheLogSaysSoOnce) {
    EXPECT_EQ(keyStoreRead(keyStoreAccountOf(folder("a"))).answer, KeyStoreAnswer::NoAnswer);
    auto first = createPlatformStore(folder("a"));
    first->write("cipherKey", "k1");
    EXPECT_TRUE(QFile::exists(keyPath(folder("a"))));
    auto second = createPlatformStore(folder("b"));
    second->write("cipherKey", "k2");
    EXPECT_EQ(createPlatformStore(folder("a"))->read("cipherKey"), std::optional<QString>("k1"));
    EXPECT_EQ(createPlatformStore(folder("b"))->read("cipherKey"), std::optional<QString>("k2"));
    const QStringList said = lines();
    ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
    EXPECT_EQ(said.front(),
              "The system key store does not answer: the protected storage keeps its key in a file beside it.");
}

TEST_F(NoKeyStoreTest, ValuesWhoseKeyHasMovedWaitForTheKeyStore) {
    const QString profile = folder("moved");
    createEncryptedFileStore(profile)->write("cipherKey", "k");
    // As after a move: the values stay, the key is elsewhere.
    ASSERT_TRUE(QFile::remove(keyPath(profile)));
    const QByteArray before = contents(dataPath(profile));

    auto store = createPlatformStore(profile);
    EXPECT_THROW(store->read("cipherKey"), StorageClientException);
    EXPECT_THROW(store->write("cipherKey", "new"), StorageClientException);
    // No new key was made: the values are as they were, and the storage client's retries fail.
    EXPECT_FALSE(QFile::exists(keyPath(profile)));
    EXPECT_EQ(contents(dataPath(profile)), before);
}

}  // namespace
