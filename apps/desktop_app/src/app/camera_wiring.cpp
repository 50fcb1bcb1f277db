#include "app/camera_wiring.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>

#include "uikit/file_dialogs.h"
#include "uikit/frame_source.h"

namespace app {

namespace {
// Owned by the application object, so the camera goes before Qt does.
uikit::CameraFeed* appCameraFeed() {
    static QPointer<uikit::CameraFeed> feed;
    if (!feed) feed = new uikit::CameraFeed(qApp);
    return feed;
}
}  // namespace

uikit::BarcodeScanner* appBarcodeScanner() {
    static QPointer<uikit::FrameBarcodeScanner> scanner;
    if (!scanner) scanner = new uikit::FrameBarcodeScanner(appCameraFeed(), {}, qApp);
    return scanner;
}

void installCameraPicture() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    uikit::setCameraPictureTaker([](QWidget* parent) -> std::optional<QString> {
        // The picture waits in the temporary folder until its record is saved, which copies it
        // into the attachments folder like a picked file.
        const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                   .filePath(QStringLiteral("brivano-camera"));
        return uikit::takeCameraPicture(parent, *appCameraFeed(), folder);
    });
}

}  // namespace app
