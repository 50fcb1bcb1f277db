/*
 * Drives the backup page through a single state value. Construction reads the stored record and
 * leaves the default loading status. backupNow then goes to loading, waits for the repository's
 * future and ends in success or failure. Message and alert are emptied on entering loading,
 * because the page announces them only when they change from empty to filled.
 */
#include "core/backup/state/data_backup_cubit.h"

#include "core/backup/data/data_repo.h"
#include "core/foundation/logger.h"

#include "core/foundation/future_steps.h"

#include <QPointer>

namespace core {

// An argument left as nullopt keeps the old value, while an empty QString or alert clears it. The
// status has no such default and is given on each call.
DataBackupState DataBackupState::copyWith(DataBackupStatus newStatus, std::optional<QString> newMessage,
                                          std::optional<uikit::StatusAlert> newAlert,
                                          std::optional<BackupInfo> newInfo) const {
    DataBackupState next = *this;
    next.status = newStatus;
    if (newMessage) next.message = *newMessage;
    if (newAlert) next.alert = *newAlert;
    if (newInfo) next.backupInfo = *newInfo;
    return next;
}

DataBackupCubit::DataBackupCubit(DataRepo& repo, QObject* parent) : Cubit(DataBackupState{}, parent), repo_(repo) {
    loadBackupInfo();
}

void DataBackupCubit::loadBackupInfo() {
    // Stays in place when the read below throws, so the emit at the end has a record to show
    // either way.
    BackupInfo info = BackupInfo::notAvailable();
    try {
        info = repo_.readBackupInfo();
    } catch (...) {
        const ErrorDescription error = describeException(std::current_exception());
        Logger::get(QStringLiteral("DataBackupCubit"))
            .severe(QStringLiteral("The stored backup record is unreadable"), error.text, error.stackTrace);
    }
    emitState(state().copyWith(DataBackupStatus::initial, std::nullopt, std::nullopt, info));
}

void DataBackupCubit::backupNow() {
    // The loading status doubles as the lock against a second backup while one runs.
    if (state().status == DataBackupStatus::loading) return;
    emitState(state().copyWith(DataBackupStatus::loading, QString(), uikit::StatusAlert::empty()));
    whenFinished(this, repo_.runDataBackup(), [this](QFuture<std::optional<BackupInfo>> done) {
        DataBackupCubit* self = this;
        // A future that finished without a result is treated like a failed backup, since result()
        // may not be called on it.
        const std::optional<BackupInfo> result = done.resultCount() ? done.result() : std::nullopt;
        if (!result) {
            // No new info is passed, so the page keeps showing the previous backup's time and
            // digest.
            self->emitState(self->state().copyWith(
                DataBackupStatus::failure, QString(),
                uikit::StatusAlert::error(kDataBackupFailed).withCloseType(uikit::AlertCloseType::disabled)));
            return;
        }
        self->emitState(self->state().copyWith(DataBackupStatus::success, kDataBackupSuccessful,
                                               uikit::StatusAlert::empty(), *result));
    });
}

}  // namespace core
