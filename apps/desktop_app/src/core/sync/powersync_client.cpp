/*
 * Holds the shared database and the attachments folder in relative and absolute form, and builds
 * the sync engine when it is first asked for. The absolute folder is settled at construction and
 * does not follow later changes.
 */
#include "core/sync/powersync_client.h"

#include "core/foundation/logger.h"
#include "core/storage/app_directories.h"
#include "core/sync/sync_engine.h"
#include "database/engine/sync_database.h"

#include <QDir>
#include <QStandardPaths>

namespace core {

namespace {

QString defaultAttachmentsDirectory(const QString& relative) {
    // The computed folder is taken as it is; the relative one counts only in the fallback.
    if (appDirectoriesComputed()) return appDirectories().attachmentsDirectory;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).filePath(relative);
}

}  // namespace

// Both arguments are copied: the folder is used twice in one call, and moving it could leave the
// other use empty.
PowersyncClient::PowersyncClient(std::shared_ptr<database::engine::SyncDatabase> database,
                                 QString attachmentsRelativeDirectory)
    : PowersyncClient(database, attachmentsRelativeDirectory,
                      defaultAttachmentsDirectory(attachmentsRelativeDirectory)) {}

PowersyncClient::PowersyncClient(std::shared_ptr<database::engine::SyncDatabase> database,
                                 QString attachmentsRelativeDirectory, QString attachmentsDirectory)
    : database_(std::move(database)),
      attachmentsRelativeDirectory_(std::move(attachmentsRelativeDirectory)),
      attachmentsDirectory_(std::move(attachmentsDirectory)) {
    Logger::get(kServiceName).info(QStringLiteral("Instance is initialized."));
}

// Defined here because deleting the engine needs the complete SyncEngine type, which the header
// only declares.
PowersyncClient::~PowersyncClient() = default;

SyncEngine& PowersyncClient::engine() {
    // No lock guards this check, so calls must stay on one thread.
    if (!engine_) engine_ = std::make_unique<SyncEngine>(database_);
    return *engine_;
}

}  // namespace core
