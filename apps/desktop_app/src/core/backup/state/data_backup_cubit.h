#pragma once
// State of the Data Backup page: the last backup record and the outcome of "Backup Now".
#include "core/backup/data/backup_info.h"
#include "core/foundation/cubit.h"
#include "uikit/status_alert.h"

#include <optional>

namespace core {

class DataRepo;

enum class DataBackupStatus { initial, loading, success, failure };

struct DataBackupState {
    DataBackupStatus status = DataBackupStatus::loading;
    QString message;
    uikit::StatusAlert alert;
    BackupInfo backupInfo = BackupInfo::notAvailable();

    DataBackupState copyWith(DataBackupStatus newStatus, std::optional<QString> newMessage = std::nullopt,
                             std::optional<uikit::StatusAlert> newAlert = std::nullopt,
                             std::optional<BackupInfo> newInfo = std::nullopt) const;
    bool operator==(const DataBackupState& o) const {
        return status == o.status && message == o.message && alert.sameAs(o.alert) && backupInfo == o.backupInfo;
    }
};

inline const QString kDataBackupSuccessful = QStringLiteral("Data backup successful!");
inline const QString kDataBackupFailed = QStringLiteral("Data backup failed!");

class DataBackupCubit : public Cubit<DataBackupState> {
    Q_OBJECT
public:
    // Reads the stored record at once and emits status initial with it. A record that cannot be
    // read counts as no record ("N/A"), so the page never stays on its progress indicator.
    explicit DataBackupCubit(DataRepo& repo, QObject* parent = nullptr);

    // "Backup Now": loading, then success with the new record or failure with "Data backup failed!".
    void backupNow();

private:
    void loadBackupInfo();
    DataRepo& repo_;
};

}  // namespace core
