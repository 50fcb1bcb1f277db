#pragma once
// The "Upgrade" dialog: the installer's download with a progress bar, its status line and one
// action button. It covers the whole window and only its close button (which quits) ends it.
#include "core/update/state/update_downloader.h"

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

namespace uikit {
}

namespace core {

class UpdateDownloadDialog : public QFrame {
    Q_OBJECT
public:
    // Takes ownership of the controller; starts the download after the first frame.
    explicit UpdateDownloadDialog(UpdateDownloadController* controller, QWidget* parent = nullptr);
    UpdateDownloadController* controller() const { return controller_; }

    // Opens the dialog over the context's window, not dismissible by a tap outside.
    static UpdateDownloadDialog* open(QWidget* context, UpdateDownloadController* controller);

private:
    void render();

    UpdateDownloadController* controller_;
    QProgressBar* bar_;
    QLabel* status_;
    QPushButton* action_;
};

}  // namespace core
