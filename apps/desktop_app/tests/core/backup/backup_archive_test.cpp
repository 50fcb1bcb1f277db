// The user's backup archive: what it holds, its digest, its name, consistency while writes go
// on, restoring with the digest checked first, and failures that keep the last good archive.
#include "backup_test_support.h"
#include "core/backup/data/backup_archive.h"

#include <quazip/quazip.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace core;
using namespace backup_test;
using database::engine::Connection;
using database::engine::ConnectionRole;

namespace {

class BackupArchiveTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no test works with an
    // invalid temporary folder. Neither path is created here: makeDatabase makes the support
    // folder, and the backups folder is left for the backup itself to create.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        locations = {dir.filePath("support"), dir.filePath("Documents/Brivano_Backups/database")};
    }
    QString archive() const { return backupArchivePath(locations.backupsDirectory, kKey); }
    // Hidden entries are listed too, so a leftover file or working folder shows up even if its
    // name starts with a dot.
    QStringList backupFolderEntries() const {
        return QDir(locations.backupsDirectory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Opens the restored file with kKey, so a count also proves that the copy can still be
    // decrypted with the original key.
    qint64 restoredCount(const QString& folder) {
        auto db = Connection::open(QDir(folder).filePath("powersync.db"), kKey, ConnectionRole::Reader);
        return db->query("SELECT count(*) FROM items").rows.front().value(0).toLongLong();
    }

    QTemporaryDir dir;
    BackupLocations locations;
};

// Follows one backup from end to end: the folder listing, the digest computed in up to two
// independent ways, the log line, the ZIP entries, and finally a restore into a fresh folder.
TEST_F(BackupArchiveTest, FirstBackupCreatesTheFolderAndLeavesOnlyTheArchiveWithItsDigest) {
    auto db = makeDatabase(locations.supportDirectory, 25);
    LogCapture log;
    const auto digest = backupDatabase(Logger::get("DataRepo"), kKey, locations);
    ASSERT_TRUE(digest.has_value());

    // Comparing the whole listing, not just checking that the archive exists, also catches a
    // working folder or a ".tmp" file left behind.
    EXPECT_EQ(backupFolderEntries(), QStringList{backupArchiveName(kKey) + ".bkp"});
    // SHA-256 yields 32 bytes, which makes 64 hexadecimal digits.
    EXPECT_EQ(digest->size(), 64);
    EXPECT_EQ(*digest,
              QString::fromLatin1(QCryptographicHash::hash(readAll(archive()), QCryptographicHash::Sha256).toHex()));
    // Where the tool is installed, the digest is checked against a second implementation;
    // elsewhere this step is skipped. The tool prints the digest, blanks and the path, so the text
    // before the first blank is the digest.
    const QString sha256sum = QStandardPaths::findExecutable("sha256sum");
    if (!sha256sum.isEmpty()) {
        QProcess p;
        p.start(sha256sum, {archive()});
        ASSERT_TRUE(p.waitForFinished());
        EXPECT_EQ(QString::fromLatin1(p.readAllStandardOutput()).section(' ', 0, 0), *digest);
    }
    EXPECT_EQ(
        log.all()
            .filter(QRegularExpression("^DataRepo\\|Database backed up at \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
            .size(),
        1);

    // A ZIP with the database at its root, deflated, still encrypted.
    QuaZip zip(archive());
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    const QStringList names = zip.getFileNameList();
    EXPECT_TRUE(names.contains("powersync.db"));
    // The prefix check allows side files such as "powersync.db-wal" next to the database, but
    // refuses an entry inside a folder, since its name would start with the folder.
    for (const QString& name : names) EXPECT_TRUE(name.startsWith("powersync.db")) << name.toStdString();
    QList<QuaZipFileInfo64> infos = zip.getFileInfoList64();
    for (const auto& info : infos) EXPECT_EQ(info.method, 8) << "deflate";
    zip.close();

    QTemporaryDir restored;
    restoreBackupArchive(archive(), *digest, restored.path());
    // An unencrypted SQLite file begins with these 15 characters, so their absence shows that the
    // pages went into the archive encrypted.
    EXPECT_NE(readAll(restored.filePath("powersync.db")).left(15), QByteArray("SQLite format 3"));
    EXPECT_EQ(restoredCount(restored.path()), 25);
    EXPECT_ANY_THROW(Connection::open(restored.filePath("powersync.db"), "another-key", ConnectionRole::Reader));
}

TEST_F(BackupArchiveTest, NoFileNameHoldsTheKeyOrAnEncodingOfIt) {
    auto db = makeDatabase(locations.supportDirectory, 1);
    ASSERT_TRUE(backupDatabase(Logger::get("DataRepo"), kKey, locations));
    // The key is Base64 text, so its raw bytes could also appear in a name as hex or as URL-safe
    // Base64. The list covers those forms, the text itself and the hex of its characters.
    const QByteArray raw = QByteArray::fromBase64(kKey.toLatin1());
    const QStringList forbidden{
        kKey, QString::fromLatin1(raw.toHex()), QString::fromLatin1(kKey.toLatin1().toHex()),
        QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))};
    // The walk starts at the root of the temporary folder, so it covers the support folder as well
    // as the backups folder.
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        // Ignoring case matters for the hex forms, which could be written with upper-case or
        // lower-case digits.
        for (const QString& f : forbidden) EXPECT_FALSE(name.contains(f, Qt::CaseInsensitive)) << name.toStdString();
    }
}

TEST_F(BackupArchiveTest, ASecondBackupReplacesTheFirstAndItsDigestFollowsTheData) {
    auto db = makeDatabase(locations.supportDirectory, 3);
    const auto first = backupDatabase(Logger::get("DataRepo"), kKey, locations);
    // The connection stays open, so this row may still sit in the write-ahead log when the second
    // backup runs. The restored count of 3 + 1 = 4 shows that the backup took it along.
    db->execute("INSERT INTO items(pair, amount) VALUES (?, ?)", {99, 2.0});
    const auto second = backupDatabase(Logger::get("DataRepo"), kKey, locations);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(backupFolderEntries().size(), 1);
    QTemporaryDir restored;
    restoreBackupArchive(archive(), *second, restored.path());
    EXPECT_EQ(restoredCount(restored.path()), 4);
}

TEST_F(BackupArchiveTest, ABackupTakenWhileWritesGoOnRestoresToAConsistentDatabase) {
    auto setup = makeDatabase(locations.supportDirectory, 0);
    // Closes the connection that created the empty table; the writer thread then opens its own and
    // is the sole writer.
    setup.reset();
    std::atomic<bool> stop{false};
    std::atomic<int> committed{0};
    // Each transaction writes two rows of one pair; a torn copy would show an odd count.
    std::thread writer([&] {
        auto db =
            Connection::open(QDir(locations.supportDirectory).filePath("powersync.db"), kKey, ConnectionRole::Writer);
        // Runs until stop is set and at least 50 pairs are committed, so an early stop still
        // leaves a fair number of writes. Pair numbers do not repeat, which the DISTINCT count
        // below relies on.
        for (int pair = 0; !stop || committed < 50; ++pair) {
            // IMMEDIATE takes the write lock at the start of the transaction instead of at the
            // first INSERT.
            db->exec("BEGIN IMMEDIATE");
            db->execute("INSERT INTO items(pair, amount) VALUES (?, ?)", {pair, 10.0});
            db->execute("INSERT INTO items(pair, amount) VALUES (?, ?)", {pair, -10.0});
            db->exec("COMMIT");
            // Counted after COMMIT, so the main thread waits for finished transactions, not for
            // ones still open.
            ++committed;
        }
    });
    // Lets the writer get going first, so that the backups overlap with its work. The loop is
    // bounded: 5000 sleeps of 2 ms give it about ten seconds at the least before the assertion
    // below reports a failure.
    for (int i = 0; i < 5000 && committed < 20; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(committed.load(), 20);
    std::vector<QString> digests;
    for (int i = 0; i < 3; ++i) {
        const auto digest = backupDatabase(Logger::get("DataRepo"), kKey, locations);
        ASSERT_TRUE(digest);
        QTemporaryDir restored;
        restoreBackupArchive(archive(), *digest, restored.path());
        auto copy = Connection::open(restored.filePath("powersync.db"), kKey, ConnectionRole::Reader);
        EXPECT_EQ(copy->query("PRAGMA integrity_check").rows.front().value(0).toString(), "ok");
        const auto totals = copy->query("SELECT count(*), total(amount), count(DISTINCT pair) FROM items").rows.front();
        EXPECT_GT(totals.value(0).toLongLong(), 0);
        // With whole transactions, 20 pairs give 40 rows and 2 * 20 = 40. A copy holding half of a
        // 21st pair would have 41 rows against 2 * 21 = 42, and its sum would be 10 instead of 0.
        EXPECT_EQ(totals.value(0).toLongLong(), 2 * totals.value(2).toLongLong());
        EXPECT_DOUBLE_EQ(totals.value(1).toDouble(), 0.0);
    }
    stop = true;
    // The thread uses stop and committed by reference, so it has to end before they go out of
    // scope.
    writer.join();
}

TEST_F(BackupArchiveTest, AFailedBackupLeavesThePreviousArchiveIntact) {
    auto db = makeDatabase(locations.supportDirectory, 2);
    const auto good = backupDatabase(Logger::get("DataRepo"), kKey, locations);
    ASSERT_TRUE(good);
    const QByteArray before = readAll(archive());
    // A third row makes the database differ from the archived one, so the restore at the end can
    // tell the old archive, with 2 rows, from a newer one.
    db->execute("INSERT INTO items(pair, amount) VALUES (?, ?)", {7, 1.0});

    // The archive's temporary name is taken by a folder: the archive cannot be written.
    QDir().mkpath(archive() + ".tmp/blocker");
    LogCapture log;
    EXPECT_FALSE(backupDatabase(Logger::get("DataRepo"), kKey, locations));
    EXPECT_EQ(readAll(archive()), before);
    EXPECT_EQ(log.all().filter("DataRepo|Failed to backup Database files!\n").size(), 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(locations.backupsDirectory).filePath(backupArchiveName(kKey))))
        << "the working folder is removed";
    QTemporaryDir restored;
    restoreBackupArchive(archive(), *good, restored.path());
    EXPECT_EQ(restoredCount(restored.path()), 2);
}

// No database is made, so even the support folder is absent. The cause is logged under
// "BackupConfig", while the final failure goes to the logger the caller passed in, here
// "Initializer".
TEST_F(BackupArchiveTest, AMissingDatabaseIsReportedAndAnswersNothing) {
    LogCapture log;
    EXPECT_FALSE(backupDatabase(Logger::get("Initializer"), kKey, locations));
    EXPECT_TRUE(log.all().contains("BackupConfig|Source not exists!"));
    EXPECT_EQ(log.all().filter("Initializer|Failed to backup Database files!\n").size(), 1);
    EXPECT_FALSE(QFileInfo::exists(archive()));
}

TEST_F(BackupArchiveTest, RestoreChecksTheDigestBeforeWritingAnything) {
    auto db = makeDatabase(locations.supportDirectory, 1);
    const auto digest = backupDatabase(Logger::get("DataRepo"), kKey, locations);
    ASSERT_TRUE(digest);
    QTemporaryDir target;
    QFile::copy(archive(), target.filePath("tampered.bkp"));
    {
        // The block closes the file before the restore reads it, so the changed byte has reached
        // the disk.
        QFile f(target.filePath("tampered.bkp"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        // peek leaves the position where it is, so the write replaces the very byte that was read.
        // Inverting every bit guarantees a different value, for example 0x0F becomes 0xF0.
        const char flipped = char(~f.peek(1).at(0));
        f.write(&flipped, 1);
    }
    const QString into = target.filePath("restore");
    EXPECT_ANY_THROW(restoreBackupArchive(target.filePath("tampered.bkp"), *digest, into));
    // The opposite case: an intact archive with a digest of the right length that belongs to other
    // content.
    EXPECT_ANY_THROW(restoreBackupArchive(archive(), QString(64, 'a'), into));
    // Both refused restores were given this folder, and it must not even have been created.
    EXPECT_FALSE(QFileInfo::exists(into));
}

TEST_F(BackupArchiveTest, RestoreDropsAStaleJournalOfTheReplacedDatabase) {
    auto db = makeDatabase(locations.supportDirectory, 4);
    const auto digest = backupDatabase(Logger::get("DataRepo"), kKey, locations);
    ASSERT_TRUE(digest);
    QTemporaryDir target;
    {
        // Puts a foreign write-ahead log where SQLite would look for the one belonging to the
        // restored database.
        QFile stale(target.filePath("powersync.db-wal"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("frames of another database");
    }
    restoreBackupArchive(archive(), *digest, target.path());
    // A "-wal" file may exist after the restore, as the archive can carry one; what must be gone
    // is the old content.
    EXPECT_FALSE(QFileInfo::exists(target.filePath("powersync.db-wal")) &&
                 readAll(target.filePath("powersync.db-wal")) == "frames of another database");
    EXPECT_EQ(restoredCount(target.path()), 4);
}

}  // namespace
