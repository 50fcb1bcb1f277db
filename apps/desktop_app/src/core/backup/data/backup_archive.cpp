/*
 * Packs the database into one archive and unpacks it again. A backup copies the database into a
 * working folder, zips that folder under a temporary name, renames the result over the previous
 * archive and answers its digest. A restore goes the other way: it checks the digest, then the
 * entry names, and only then extracts, entry by entry. The helpers report failure by throwing
 * AppException; the backup turns that into a log entry and an empty answer, while the restore
 * passes it to its caller.
 */
#include "core/backup/data/backup_archive.h"

#include "core/attachments/attachment_names.h"

#include "core/foundation/errors.h"
#include "core/foundation/logger.h"
#include "database/engine/sqlite_connection.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <sqlite3.h>
#include <zlib.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace core {
namespace {

using database::engine::Connection;
using database::engine::ConnectionRole;

// Names both the source file and the entry a restore insists on, so changing it makes existing
// archives unrestorable.
const QString kDatabaseFileName = QStringLiteral("powersync.db");

// A consistent copy of the source into `target`: one backup step over all pages, inside the
// read transaction the step holds, so concurrent commits on other connections are either in
// the copy or not. The copy is keyed with the same key and checked before it counts.
void copyDatabaseConsistently(const QString& source, const QString& target, const QString& key) {
    auto from = Connection::open(source, key, ConnectionRole::Reader);
    auto to = Connection::open(target, key, ConnectionRole::Writer);
    // SQLite takes the destination first and the source second, and keeps errors of the backup on
    // the destination, which is why the message is read from there.
    sqlite3_backup* backup = sqlite3_backup_init(to->handle(), "main", from->handle(), "main");
    if (!backup)
        throw AppException(QStringLiteral("Backup could not start: ") +
                           QString::fromUtf8(sqlite3_errmsg(to->handle())));
    int rc = SQLITE_OK;
    do {
        // With -1 the step copies all remaining pages at once and ends in SQLITE_DONE. Busy and
        // locked only mean that another connection is in the way, so the step is repeated after 50
        // ms; another error code ends the loop.
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // Called after a failed step too, because it releases the backup object and ends its hold on
    // both databases.
    const int finish = sqlite3_backup_finish(backup);
    // The step's error goes first: with SQLITE_DONE from the step and an error from finish, the
    // message describes finish; otherwise it describes the step.
    if (rc != SQLITE_DONE || finish != SQLITE_OK)
        throw AppException(QStringLiteral("Backup step failed: ") +
                           QString::fromUtf8(sqlite3_errstr(rc != SQLITE_DONE ? rc : finish)));
    // A sound database gives the single row "ok"; otherwise the rows describe the problems, so the
    // first row is enough to decide.
    const auto check = to->query(QStringLiteral("PRAGMA quick_check"));
    if (check.isEmpty() || check.rows.front().value(0).toString() != QStringLiteral("ok"))
        throw AppException(QStringLiteral("The copy of the database failed its check."));
    // Leave a single self-contained file behind: fold the copy's own journal into it.
    to->query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

void addFileToZip(QuaZip& zip, const QString& filePath, const QString& entryName) {
    QFile in(filePath);
    if (!in.open(QIODevice::ReadOnly)) throw AppException(QStringLiteral("Cannot read ") + entryName);
    QuaZipNewInfo info(entryName, filePath);  // modification time and file mode of the file
    QuaZipFile out(&zip);
    if (!out.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION))
        throw AppException(QStringLiteral("Cannot add %1 to the archive (%2)").arg(entryName).arg(out.getZipError()));
    while (!in.atEnd()) {
        // Reads up to 65536 bytes (1 << 16) a round. An empty chunk is an error only when the file
        // reports one.
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw AppException(QStringLiteral("Cannot read ") + entryName);
        if (out.write(chunk) != chunk.size()) throw AppException(QStringLiteral("Cannot write ") + entryName);
    }
    // Closing writes out what the compressor still holds, so the entry's final error state is
    // known only afterwards.
    out.close();
    if (out.getZipError() != UNZ_OK)
        throw AppException(QStringLiteral("Cannot write %1 (%2)").arg(entryName).arg(out.getZipError()));
}

// Every file of the folder (sub-folders too, links followed) under its relative path.
void zipFolder(const QString& folder, const QString& archivePath) {
    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdCreate))
        throw AppException(QStringLiteral("Cannot create the archive (%1)").arg(zip.getZipError()));
    const QDir base(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        const QString path = it.next();
        // For the folder "/b/x" the file "/b/x/powersync.db" becomes the entry "powersync.db", the
        // plain name a restore looks for.
        addFileToZip(zip, path, base.relativeFilePath(path));
    }
    // Closing writes the archive's central directory, without which it cannot be opened; hence the
    // error check after it.
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        throw AppException(QStringLiteral("Cannot close the archive (%1)").arg(zip.getZipError()));
}

// Replaces `to` by `from` in one step (no moment without a file at `to`).
void replaceFile(const QString& from, const QString& to) {
    std::error_code error;
    // Unlike QFile::rename, this replaces an existing target. It needs both paths on one file
    // system, which holds as the callers put the temporary file beside its target. The error code
    // overload lets a failure be reported as an AppException.
    std::filesystem::rename(std::filesystem::path(from.toStdWString()), std::filesystem::path(to.toStdWString()),
                            error);
    if (error)
        throw AppException(QStringLiteral("Cannot replace the archive: ") + QString::fromStdString(error.message()));
}

// An archive holds the database's files side by side: each entry a plain name of the folder.
bool isSafeEntryName(const QString& name) { return isPlainAttachmentName(name); }

}  // namespace

// The same key gives the same 64 characters, so a later backup replaces the earlier one for that
// key, and another key gets an archive of its own.
QString backupArchiveName(const QString& databaseKey) {
    return QString::fromLatin1(QCryptographicHash::hash(databaseKey.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString backupArchivePath(const QString& backupsDirectory, const QString& databaseKey) {
    return QDir(backupsDirectory).filePath(backupArchiveName(databaseKey) + QStringLiteral(".bkp"));
}

std::optional<QString> sha256OfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the device to its end and answers false if it can't, so a partly read file yields
    // nothing instead of a wrong digest.
    if (!hash.addData(&file)) return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

std::optional<QString> backupDatabase(const Logger& logger, const QString& databaseKey,
                                      const BackupLocations& locations) {
    const QString name = backupArchiveName(databaseKey);
    const QDir backups(locations.backupsDirectory);
    // The working folder, the archive and the partial file all derive from the key, so two backups
    // with the same key must not run at the same time.
    const QString workingFolder = backups.filePath(name);
    const QString archive = backups.filePath(name + QStringLiteral(".bkp"));
    const QString partial = archive + QStringLiteral(".tmp");
    try {
        const QString source = QDir(locations.supportDirectory).filePath(kDatabaseFileName);
        if (!QFileInfo(locations.supportDirectory).isDir() || !QFileInfo::exists(source)) {
            // Logged here under its own logger name; the throw then leads to the handler below,
            // which logs the failure on the caller's logger as well.
            Logger::get(QStringLiteral("BackupConfig")).severe(QStringLiteral("Source not exists!"));
            throw AppException(QStringLiteral("Source not exists!: ") + source);
        }
        // Whatever lies in this folder gets zipped, so the remains of an interrupted run must go
        // before the copy is made.
        QDir(workingFolder).removeRecursively();
        if (!QDir().mkpath(workingFolder)) throw AppException(QStringLiteral("Cannot create the backup folder"));
        copyDatabaseConsistently(source, QDir(workingFolder).filePath(kDatabaseFileName), databaseKey);

        QFile::remove(partial);
        zipFolder(workingFolder, partial);
        replaceFile(partial, archive);
        QDir(workingFolder).removeRecursively();

        // Computed from the archive as it lies on disk after the rename; this is the value a
        // restore compares against.
        const auto digest = sha256OfFile(archive);
        if (!digest) throw AppException(QStringLiteral("Cannot read the archive back"));
        logger.info(QStringLiteral("Database backed up at ") +
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return digest;
    } catch (...) {
        // Also catches what the helpers throw. The cleanup works from any point of failure: once
        // the rename is done the partial file no longer exists, and removing it does nothing.
        const ErrorDescription error = describeException(std::current_exception());
        logger.severe(QStringLiteral("Failed to backup Database files!\n") + error.text, error.text, error.stackTrace);
        QFile::remove(partial);
        QDir(workingFolder).removeRecursively();
        return std::nullopt;
    }
}

// No connection may have the destination's database open meanwhile, because its file is replaced
// and its journal files may be removed.
void restoreBackupArchive(const QString& archivePath, const QString& expectedSha256,
                          const QString& destinationDirectory) {
    const auto digest = sha256OfFile(archivePath);
    if (!digest) throw AppException(QStringLiteral("The backup archive cannot be read."));
    // Hexadecimal digits mean the same in either case, so "AB12" matches "ab12".
    if (digest->compare(expectedSha256, Qt::CaseInsensitive) != 0)
        throw AppException(QStringLiteral("The backup archive does not match its recorded digest."));

    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdUnzip)) throw AppException(QStringLiteral("The backup archive cannot be opened."));
    const QStringList names = zip.getFileNameList();
    // All names are checked before anything is written, so one refused entry rejects the whole
    // archive and leaves the destination untouched.
    for (const QString& entry : names)
        if (!isSafeEntryName(entry)) throw AppException(QStringLiteral("The backup archive holds an unsafe entry."));
    if (!names.contains(kDatabaseFileName)) throw AppException(QStringLiteral("The backup archive holds no database."));

    const QDir target(destinationDirectory);
    if (!QDir().mkpath(destinationDirectory)) throw AppException(QStringLiteral("Cannot create the restore folder."));
    // A journal left from the database being replaced would be replayed onto the restored one.
    for (const QString& companion : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (!names.contains(kDatabaseFileName + companion))
            QFile::remove(target.filePath(kDatabaseFileName + companion));
    // Each entry is extracted to a ".tmp" file and renamed when complete, so a failure midway
    // through an entry does not leave a half-written file under the final name.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString entry = zip.getCurrentFileName();
        const QString path = attachmentFilePath(destinationDirectory, entry);
        QuaZipFile in(&zip);
        if (!in.open(QIODevice::ReadOnly)) throw AppException(QStringLiteral("Cannot read ") + entry);
        QFile out(path + QStringLiteral(".tmp"));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw AppException(QStringLiteral("Cannot write ") + entry);
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 16);
            if (chunk.isEmpty() && in.getZipError() != UNZ_OK)
                throw AppException(QStringLiteral("Cannot read ") + entry);
            if (out.write(chunk) != chunk.size()) throw AppException(QStringLiteral("Cannot write ") + entry);
        }
        // Closing a fully read entry compares its checksum, so the error is looked at afterwards
        // and before the rename. The output is closed first too, so its buffered bytes are written
        // before it takes the final name.
        in.close();
        out.close();
        if (in.getZipError() != UNZ_OK) throw AppException(QStringLiteral("The backup archive is damaged."));
        replaceFile(out.fileName(), path);
    }
    zip.close();
}

}  // namespace core
