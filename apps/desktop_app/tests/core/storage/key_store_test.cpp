// The protected store with its key in a real Secret Service (a private bus and
// gnome-keyring-daemon started by the test): new profiles, profiles made with the file store and
// moves cut short.
#include "core/storage/platform_store.h"
#include "core/storage/storage_client.h"
#include "core/storage/system_key_store.h"
#include "private_secret_service.h"
#include "testing/file_bytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace core;

namespace {

constexpr int kKeyLength = 32;

class KeyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(storage_test::PrivateSecretService::instance().running())
            << storage_test::PrivateSecretService::instance().error().toStdString();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { keyStoreRemove(account()); }

    QString folder() const { return dir.filePath("profile"); }
    QString account() const { return keyStoreAccountOf(folder()); }
    QString keyPath() const { return QDir(folder()).filePath("protected_storage.key"); }
    static QByteArray contents(const QString& path) { return testing_support::fileBytes(path); }
    // No file under the profile's folder holds the key, raw or in base64.
    void expectKeyInNoFile(const QByteArray& key) const {
        ASSERT_EQ(key.size(), kKeyLength);
        QDirIterator files(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QByteArray bytes = contents(path);
            EXPECT_FALSE(bytes.contains(key)) << path.toStdString();
            EXPECT_FALSE(bytes.contains(key.toBase64())) << path.toStdString();
            EXPECT_FALSE(bytes.contains(key.toBase64(QByteArray::Base64UrlEncoding))) << path.toStdString();
        }
    }
    // A profile as the file store made it: values and the key file beside them.
    QByteArray makeFileStoreProfile() {
        auto store = createEncryptedFileStore(folder());
        store->write("cipherKey", "the database key");
        store->write("firstLaunch", "false");
        return contents(keyPath());
    }
    void expectProfileValues(PlatformStore& store) {
        EXPECT_EQ(store.read("cipherKey"), std::optional<QString>("the database key"));
        EXPECT_EQ(store.read("firstLaunch"), std::optional<QString>("false"));
    }

    QTemporaryDir dir;
};

TEST_F(KeyStoreTest, ANewProfileKeepsItsKeyOnlyInTheKeyStore) {
    auto store = createPlatformStore(folder());
    store->write("cipherKey", "k1");
    EXPECT_FALSE(QFile::exists(keyPath()));
    const KeyStoreRead kept = keyStoreRead(account());
    ASSERT_EQ(kept.answer, KeyStoreAnswer::Found);
    expectKeyInNoFile(kept.secret);
    // Another start reads the values back through the key store.
    EXPECT_EQ(createPlatformStore(folder())->read("cipherKey"), std::optional<QString>("k1"));
}

TEST_F(KeyStoreTest, AProfileMadeWithTheFileStoreOpensAfterTheMove) {
    const QByteArray fileKey = makeFileStoreProfile();
    ASSERT_EQ(fileKey.size(), kKeyLength);
    ASSERT_EQ(keyStoreRead(account()).answer, KeyStoreAnswer::Absent);

    auto moved = createPlatformStore(folder());
    expectProfileValues(*moved);
    EXPECT_FALSE(QFile::exists(keyPath()));
    const KeyStoreRead kept = keyStoreRead(account());
    ASSERT_EQ(kept.answer, KeyStoreAnswer::Found);
    EXPECT_EQ(kept.secret, fileKey);
    expectKeyInNoFile(fileKey);
    moved->write("localSettings", "{}");
    expectKeyInNoFile(fileKey);

    // The next start, and the storage client over it: the database key is the one it was.
    resetStorageClientForTests();
    StorageClientSetup setup;
    setup.store = createPlatformStore(folder());
    StorageClient& client = createStorageClient(setup);
    EXPECT_EQ(client.databaseKey(), "the database key");
    resetStorageClientForTests();
}

// Where a move may stand when the application starts: nothing moved yet, the key copied but its
// file not yet gone, or a key of the account that does not open these values.
TEST_F(KeyStoreTest, EveryStateOfAMoveEndsWithTheFileKeyInTheKeyStoreAndNoKeyFile) {
    struct Case {
        const char* what;
        std::function<void(const QByteArray& fileKey)> before;
    };
    const std::vector<Case> cases = {
        {"nothing moved yet", [](const QByteArray&) {}},
        {"copied, the file still there", [this](const QByteArray& key) { ASSERT_TRUE(keyStoreWrite(account(), key)); }},
        {"another key under the account",
         [this](const QByteArray&) { ASSERT_TRUE(keyStoreWrite(account(), QByteArray(kKeyLength, 'x'))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder()).removeRecursively();
        ASSERT_TRUE(keyStoreRemove(account()));
        const QByteArray fileKey = makeFileStoreProfile();
        c.before(fileKey);
        auto store = createPlatformStore(folder());
        expectProfileValues(*store);
        EXPECT_FALSE(QFile::exists(keyPath()));
        EXPECT_EQ(keyStoreRead(account()).secret, fileKey);
    }
}

TEST_F(KeyStoreTest, ProfilesOfTwoFoldersHaveTwoKeys) {
    QTemporaryDir other;
    const QString otherFolder = other.filePath("profile");
    createPlatformStore(folder())->write("id", "a");
    createPlatformStore(otherFolder)->write("id", "b");
    const KeyStoreRead first = keyStoreRead(account());
    const KeyStoreRead second = keyStoreRead(keyStoreAccountOf(otherFolder));
    ASSERT_EQ(first.answer, KeyStoreAnswer::Found);
    ASSERT_EQ(second.answer, KeyStoreAnswer::Found);
    EXPECT_NE(first.secret, second.secret);
    EXPECT_EQ(createPlatformStore(otherFolder)->read("id"), std::optional<QString>("b"));
    keyStoreRemove(keyStoreAccountOf(otherFolder));
}

}  // namespace
