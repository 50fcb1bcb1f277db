#pragma once
// The user's backup of the local database: one ZIP archive "<digest of the key>.bkp" in the
// backups folder holding a consistent, still encrypted copy of "powersync.db", and its SHA-256.
//
// The copy is taken with SQLite's online backup from a read transaction of its own, so writes
// that go on meanwhile are either wholly in it or not at all. The archive is written under a
// temporary name and renamed over the previous one only once it is complete, so a failed
// backup leaves the last good archive as it was.
#include <QString>

#include <optional>

namespace core {

class Logger;

// Lower-case hexadecimal SHA-256 of the key's UTF-8 bytes: names the archive without revealing the key.
QString backupArchiveName(const QString& databaseKey);

// "<backups>/<backupArchiveName>.bkp".
QString backupArchivePath(const QString& backupsDirectory, const QString& databaseKey);

// Lower-case hexadecimal SHA-256 of the file's bytes, read as a stream; nothing when unreadable.
std::optional<QString> sha256OfFile(const QString& path);

struct BackupLocations {
    QString supportDirectory;  // holds "powersync.db"
    QString backupsDirectory;  // receives the archive (created with its parents)
};

// Takes the backup and answers the archive's digest, or nothing after a failure (logged at
// SEVERE on `logger` with "Failed to backup Database files!\n" and the error). Never throws.
// Blocking (key derivations, copy, compression): run it on a worker thread.
std::optional<QString> backupDatabase(const Logger& logger, const QString& databaseKey,
                                      const BackupLocations& locations);

// Restores an archive into `destinationDirectory` ("powersync.db" and its companions), but only
// when the archive's digest equals `expectedSha256`; entries whose names would leave the folder
// are refused. Throws AppException with the reason; writes nothing before the digest matched.
void restoreBackupArchive(const QString& archivePath, const QString& expectedSha256,
                          const QString& destinationDirectory);

}  // namespace core
