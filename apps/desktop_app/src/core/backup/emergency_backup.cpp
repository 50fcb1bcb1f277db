/*
 * Copies the local database and its two side files under the emergency name. writeEmergencyBackup
 * checks the source and the target folder, then hands one file at a time to copyAtomically. It
 * stops at the first failure, so the answer is true only when the whole set went through.
 */
#include "core/backup/emergency_backup.h"

#include "core/foundation/logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace core {
namespace {

// Copies src to dst through dst + ".tmp", replacing dst only when the copy is complete.
bool copyAtomically(const QString& src, const QString& dst, QString* error) {
    const QString tmp = dst + QStringLiteral(".tmp");
    // QFile::copy refuses to overwrite, so a leftover from an interrupted run would make this copy
    // fail.
    QFile::remove(tmp);
    if (!QFile::copy(src, tmp)) {
        *error = QStringLiteral("copy of %1 failed").arg(QFileInfo(src).fileName());
        QFile::remove(tmp);
        return false;
    }
    // QFile::rename does not overwrite either. The old copy goes only now, when the new one is
    // complete under its temporary name.
    QFile::remove(dst);
    if (!QFile::rename(tmp, dst)) {
        *error = QStringLiteral("rename to %1 failed").arg(QFileInfo(dst).fileName());
        QFile::remove(tmp);
        return false;
    }
    return true;
}

}  // namespace

bool writeEmergencyBackup(const Logger& logger, const QString& supportDirectory, const QString& backupsDirectory) {
    const QString source = QDir(supportDirectory).filePath(QStringLiteral("powersync.db"));
    if (!QFileInfo::exists(source)) {
        Logger::get(QStringLiteral("BackupConfig")).severe(QStringLiteral("Source not exists!"));
        return false;
    }
    if (!QDir().mkpath(backupsDirectory)) {
        logger.severe(QStringLiteral("Failed to backup Database files!\nCannot create the backups folder"));
        return false;
    }
    const QDir target(backupsDirectory);
    const QString base = kEmergencyBackupName;
    QString error;
    // SQLite finds the side files by database name plus suffix, so "powersync.db-wal" has to
    // become "powersync-emergency.db-wal".
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString from = source + suffix;
        const QString to = target.filePath(base + suffix);
        // The database itself is copied without a second existence check, so its loss since the
        // first check is reported as a failure. An absent side file is normal.
        if (suffix.isEmpty() || QFileInfo::exists(from)) {
            if (!copyAtomically(from, to, &error)) {
                logger.severe(QStringLiteral("Failed to backup Database files!\n") + error);
                return false;
            }
        } else {
            QFile::remove(to);  // a companion of an older copy must not pair with this one
        }
    }
    logger.info(QStringLiteral("Database backed up at ") +
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return true;
}

}  // namespace core
