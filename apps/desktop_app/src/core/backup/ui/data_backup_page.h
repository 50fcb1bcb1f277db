#pragma once
// The Data Backup page ("/data_backup"): where backups go, the last one's time and digest, and
// "Backup Now". Shows the state's new message as a toast and its failure alert as a dialog.
#include "core/foundation/page_state.h"
#include "core/backup/state/data_backup_cubit.h"

#include <memory>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace core {

class DataBackupPage : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of the state object.
    DataBackupPage(std::unique_ptr<DataBackupCubit> cubit, QString backupsDirectory, QWidget* parent = nullptr);
    DataBackupCubit* cubit() const { return cubit_.get(); }

private:
    void render(const DataBackupState& previous, const DataBackupState& state);

    core::PageState<DataBackupCubit> cubit_;
    core::Subscription stateWatch_;
    QString backupsDirectory_;
    QStackedLayout* stack_;
    QLabel* location_;
    QLabel* lastBackup_;
    QLabel* digest_;
    QPushButton* backupNow_;
};

}  // namespace core
