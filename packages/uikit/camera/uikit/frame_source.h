#pragma once
// Live pictures from a camera, and the scanner that reads barcodes out of them.
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

#include "uikit/scanner.h"

namespace uikit {

// Gives frames while started, or a problem when it cannot.
class FrameSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    void frame(const QImage& frame);
    void problem(uikit::CameraProblem problem);
};

// The system's default camera (Qt Multimedia). A machine without one reports noCamera at start;
// a camera that fails to open reports refused; one unplugged while in use reports lost.
class CameraFeed : public FrameSource {
    Q_OBJECT
public:
    explicit CameraFeed(QObject* parent = nullptr);
    ~CameraFeed() override;
    void start() override;
    void stop() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Reads barcodes out of frames: every frame is shown, and the newest one is decoded on a worker
// of its own (one at a time, inside the scan window), so the window's thread never decodes.
// Frames come from a source, or through feedFrame (a test's frames).
class FrameBarcodeScanner : public BarcodeScanner {
    Q_OBJECT
public:
    using Decoder = std::function<QStringList(const QImage&)>;
    // Without a decoder, decodeBarcodes.
    explicit FrameBarcodeScanner(FrameSource* source = nullptr, Decoder decoder = {}, QObject* parent = nullptr);
    ~FrameBarcodeScanner() override;

    void start() override;
    void stop() override;
    void setScanArea(QSize view, QRect window) override;
    bool isRunning() const { return running_; }

    void feedFrame(const QImage& frame);

private:
    void decodeNext();

    FrameSource* source_;
    Decoder decoder_;
    QThreadPool pool_;
    QFutureWatcher<QStringList> watcher_;
    std::optional<QImage> pending_;
    bool busy_ = false;
    bool running_ = false;
    QSize view_;
    QRect window_;
};

// The camera dialog of the attachment menus: the live picture and "Take Picture"; the picture
// is written as a JPEG file (on a worker) into `folder` and its path answered. Nothing when the
// dialog is closed, or when there is no camera (the dialog says so first).
std::optional<QString> takeCameraPicture(QWidget* parent, FrameSource& source, const QString& folder);

}  // namespace uikit
