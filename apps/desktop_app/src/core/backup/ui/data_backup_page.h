#pragma once
// The Data Backup page ("/data_backup"): where backups go, the last one's time and digest, and
// "Backup Now". Shows the state's new message as a toast and its failure alert as a dialog.
#include "core/backup/state/data_backup_cubit.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace core {

class DataBackupPage : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of the state object.
    DataBackupPage(DataBackupCubit* cubit, QString backupsDirectory, QWidget* parent = nullptr);
    DataBackupCubit* cubit() const { return cubit_; }

private:
    void render(const DataBackupState& previous, const DataBackupState& state);

    DataBackupCubit* cubit_;
    QString backupsDirectory_;
    QStackedLayout* stack_;
    QLabel* location_;
    QLabel* lastBackup_;
    QLabel* digest_;
    QPushButton* backupNow_;
};

}  // namespace core
