#pragma once
// Wraps the routed page: evaluates the update feed when built and shows the update alert
// (not dismissible, one "Update Now" button) above every page; "Update Now" opens the download
// dialog on the next turn of the event loop, after the alert has closed.
#include "core/update/state/upgrader_client.h"
#include "core/update/state/update_downloader.h"

#include "uikit/dialogs.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace core {

// Makes the download controller for the chosen item (its address and digest).
using UpdateDownloadFactory = std::function<UpdateDownloadController*(const AppcastItem& item)>;

class UpdateAlertWrapper : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of the client; `child` becomes the wrapper's content.
    UpdateAlertWrapper(QWidget* child, UpgraderClient* client, UpdateDownloadFactory downloads,
                       QWidget* parent = nullptr);

    UpgraderClient* client() const { return client_; }
    uikit::ModalOverlay* alertOverlay() const { return alert_; }

    // "Update Now": answers false (nothing else to do); schedules the download dialog.
    bool onUpdateNow();

private:
    void showAlert(const UpdateAlertContent& content);

    UpgraderClient* client_;
    UpdateDownloadFactory downloads_;
    QPointer<uikit::ModalOverlay> alert_;
    std::optional<AppcastItem> item_;
};

// The controller of the real download: the item's address and digest, the installer folder
// under Documents, the system's process start after the verifier's signature check of the
// publisher setting (installerPublisher()), and QCoreApplication::exit.
UpdateDownloadController* makeInstallerDownloadController(const AppcastItem& item, const QString& documentsDirectory,
                                                          const QString& appName, ProcessLauncher& launcher,
                                                          const InstallerVerifier& verifier);

}  // namespace core
