/*
 * Runs writeEmergencyBackup against real files in temporary folders. The three tests cover a copy
 * that succeeds, a source that does not exist and a source that cannot be opened. Each one checks
 * the returned bool, what is left in the backups folder and the logged lines, which a LogCapture
 * made before the call collects.
 */
#include "core/backup/emergency_backup.h"
#include "core/foundation/logger.h"

#include "backup_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace core;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    // The file closes when f leaves scope, so the bytes are on disk before the backup reads them.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A temporary folder holding the support folder and the backups folder at `backupsPath`, both made.
struct Folders {
    // Members are initialised in declaration order, so dir must stay declared above the two paths
    // built from it.
    explicit Folders(const QString& backupsPath) : support(dir.filePath("support")), backups(dir.filePath(backupsPath)) {
        QDir().mkpath(support);
        QDir().mkpath(backups);
    }
    QTemporaryDir dir;
    const QString support;
    const QString backups;
};

}  // namespace

TEST(EmergencyBackup, CopiesTheDatabaseBesideTheUsersBackupWithoutReplacingIt) {
    const Folders folders("Brivano_Backups/database");
    const QString& support = folders.support;
    const QString& backups = folders.backups;
    writeFile(support + "/powersync.db", "encrypted-pages");
    writeFile(support + "/powersync.db-wal", "wal-frames");
    writeFile(backups + "/users-last-good.bkp", "last good backup");
    // The source has no -shm file, so nothing would overwrite this one; the backup has to remove
    // it, or the new copy would sit beside another database's companion.
    writeFile(backups + "/" + kEmergencyBackupName + "-shm", "stale companion of an older copy");

    backup_test::LogCapture log;
    EXPECT_TRUE(writeEmergencyBackup(Logger::get("Initializer"), support, backups));
    EXPECT_EQ(backup_test::readAll(backups + "/" + kEmergencyBackupName), "encrypted-pages");
    EXPECT_EQ(backup_test::readAll(backups + "/" + kEmergencyBackupName + "-wal"), "wal-frames");
    EXPECT_FALSE(QFile::exists(backups + "/" + kEmergencyBackupName + "-shm"));
    EXPECT_EQ(backup_test::readAll(backups + "/users-last-good.bkp"), "last good backup");
    EXPECT_TRUE(QDir(backups).entryList({"*.tmp"}, QDir::Files).isEmpty());
    ASSERT_EQ(log.all().filter("Initializer|Database backed up at ").size(), 1);
}

TEST(EmergencyBackup, MissingSourceIsReportedAndNothingIsWritten) {
    QTemporaryDir dir;
    // Only the path is made here, not the folder.
    const QString backups = dir.filePath("backups");
    backup_test::LogCapture log;
    EXPECT_FALSE(writeEmergencyBackup(Logger::get("Initializer"), dir.filePath("nowhere"), backups));
    EXPECT_TRUE(log.all().contains("BackupConfig|Source not exists!"));
    EXPECT_FALSE(QFile::exists(backups + "/" + kEmergencyBackupName));
}

TEST(EmergencyBackup, AFailedCopyLeavesThePreviousEmergencyCopy) {
    const Folders folders("backups");
    const QString& support = folders.support;
    const QString& backups = folders.backups;
    writeFile(backups + "/" + kEmergencyBackupName, "previous copy");
    // The source is a folder: opening it for the copy fails.
    QDir().mkpath(support + "/powersync.db");
    backup_test::LogCapture log;
    EXPECT_FALSE(writeEmergencyBackup(Logger::get("Initializer"), support, backups));
    // The old bytes survive only if the target is left alone until the source has been read.
    EXPECT_EQ(backup_test::readAll(backups + "/" + kEmergencyBackupName), "previous copy");
    EXPECT_EQ(log.all().filter("Initializer|Failed to backup Database files!").size(), 1);
}
