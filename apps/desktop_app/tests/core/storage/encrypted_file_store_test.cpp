/*
 * Checks the file store that keeps encrypted values in one file and their key in another beside
 * it. The tests write through one store and read through a new one on the same folder, so what
 * they see comes from disk. Others damage the data, remove the key or swap it, and expect an
 * exception with the files left as they were.
 */
#include "core/storage/platform_store.h"
#include "core/storage/storage_client.h"
#include "testing/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace core;

namespace {

class EncryptedFileStoreTest : public ::testing::Test {
protected:
    // A subfolder that does not exist yet, so the store has to create it.
    QString folder() const { return dir.filePath("store"); }
    QString dataPath() const { return QDir(folder()).filePath("protected_storage.bin"); }
    QString keyPath() const { return QDir(folder()).filePath("protected_storage.key"); }
    static QByteArray contents(const QString& path) { return testing_support::fileBytes(path); }
    QTemporaryDir dir;
};

TEST_F(EncryptedFileStoreTest, ValuesSurviveANewStoreOnTheSameFolder) {
    auto store = createEncryptedFileStore(folder());
    EXPECT_EQ(store->read("id"), std::nullopt);
    store->write("id", "first");
    store->write("cipherKey", "secret-value");
    store->write("id", "second");
    // Removing a name that was never written must not throw.
    store->remove("absent");

    auto reopened = createEncryptedFileStore(folder());
    EXPECT_EQ(reopened->read("id"), QString("second"));
    EXPECT_EQ(reopened->read("cipherKey"), QString("secret-value"));
    reopened->remove("id");
    EXPECT_EQ(createEncryptedFileStore(folder())->read("id"), std::nullopt);
}

TEST_F(EncryptedFileStoreTest, FilesAreOwnerOnlyEncryptedAndLeaveNoTemporaryFile) {
    auto store = createEncryptedFileStore(folder());
    store->write("tokenRecord", "{\"token\":\"plain-token-text\"}");
    store->write("other", "x");
#ifdef Q_OS_UNIX
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const QString& path : {dataPath(), keyPath()}) {
        const auto perms = QFileInfo(path).permissions();
        // Qt reports the rights of the current user in separate bits beside those of the owner;
        // they are masked out so that only owner, group and others are compared.
        EXPECT_EQ(perms & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly) << path.toStdString();
    }
    const auto dirPerms =
        QFileInfo(folder()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ(dirPerms, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
    EXPECT_EQ(contents(keyPath()).size(), 32);
    const QByteArray data = contents(dataPath());
    EXPECT_FALSE(data.contains("plain-token-text"));
    // The names of the values are hidden too, not just their contents.
    EXPECT_FALSE(data.contains("tokenRecord"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), (QStringList{"protected_storage.bin", "protected_storage.key"}));
}

TEST_F(EncryptedFileStoreTest, ADamagedFileFailsReadsAndWritesAndIsNotReplaced) {
    createEncryptedFileStore(folder())->write("cipherKey", "k");
    QByteArray data = contents(dataPath());
    // XOR with a nonzero value always changes the byte, and the length stays the same.
    data[data.size() - 3] = char(data[data.size() - 3] ^ 0x5a);
    ASSERT_TRUE(testing_support::writeFileBytes(dataPath(), data));
    auto store = createEncryptedFileStore(folder());
    EXPECT_THROW(store->read("cipherKey"), StorageClientException);
    EXPECT_THROW(store->write("id", "x"), StorageClientException);
    EXPECT_EQ(contents(dataPath()), data) << "the damaged file is kept for recovery";
}

// A fresh key could never open the existing values, so both reading and writing must fail without
// making one.
TEST_F(EncryptedFileStoreTest, AMissingKeyFileIsNotReplacedWhileDataExists) {
    createEncryptedFileStore(folder())->write("cipherKey", "k");
    ASSERT_TRUE(QFile::remove(keyPath()));
    auto store = createEncryptedFileStore(folder());
    EXPECT_THROW(store->read("cipherKey"), StorageClientException);
    EXPECT_THROW(store->write("cipherKey", "new"), StorageClientException);
    EXPECT_FALSE(QFile::exists(keyPath()));
}

TEST_F(EncryptedFileStoreTest, AnotherKeyFileCannotReadTheData) {
    createEncryptedFileStore(folder())->write("cipherKey", "k");
    QTemporaryDir other;
    auto foreign = createEncryptedFileStore(other.path());
    // The write makes the other folder's key file, which is copied below.
    foreign->write("x", "y");
    // QFile::copy does not overwrite an existing file, so the old key has to go first.
    ASSERT_TRUE(QFile::remove(keyPath()));
    ASSERT_TRUE(QFile::copy(QDir(other.path()).filePath("protected_storage.key"), keyPath()));
    EXPECT_THROW(createEncryptedFileStore(folder())->read("cipherKey"), StorageClientException);
}

}  // namespace
