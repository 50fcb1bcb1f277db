/*
 * Turns the camera's video into QImage frames and serves two users of them: a scanner that decodes
 * barcodes on a worker thread, and a modal dialog that saves one picture as JPEG. Frames and
 * problems travel as signals of a FrameSource, which both users start and stop themselves. In the
 * scanner a frame goes through feedFrame and decodeNext to the worker, and the watcher's finished
 * handler reports the values and calls decodeNext again for a frame that came meanwhile. The
 * worker gets copies and never touches the scanner's members.
 */
#include "uikit/frame_source.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>

#include "uikit/barcode_decoder.h"
#include "uikit/camera_texts.h"
#include "uikit/l10n.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

namespace uikit {

// ---- CameraFeed ----

struct CameraFeed::Parts {
    QMediaDevices devices;
    QMediaCaptureSession session;
    QVideoSink sink;
    // The device that start() opened, kept so that a change of the inputs can be checked against
    // it.
    QCameraDevice device;
    // Set exactly while the feed runs: start(), stop() and the handlers read it as the running
    // flag.
    std::unique_ptr<QCamera> camera;
};

CameraFeed::CameraFeed(QObject* parent) : FrameSource(parent) {}

CameraFeed::~CameraFeed() { stop(); }

void CameraFeed::start() {
    // The media back end loads with the first start, not when the screens that offer a camera open.
    if (!parts_) {
        // Built and connected once, then kept across stop(), so a restart does not connect the
        // handlers twice.
        parts_ = std::make_unique<Parts>();
        connect(&parts_->sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& videoFrame) {
            // A frame delivered after stop() is dropped here.
            if (!parts_->camera) return;
            const QImage image = videoFrame.toImage();
            if (!image.isNull()) emit frame(image);
        });
        // Fires for any input plugged in or out; only the loss of the open device ends the feed.
        connect(&parts_->devices, &QMediaDevices::videoInputsChanged, this, [this] {
            if (!parts_->camera || QMediaDevices::videoInputs().contains(parts_->device)) return;
            // Stopped before the signal goes out, so a receiver may call start() again at once.
            stop();
            emit problem(CameraProblem::lost);
        });
        parts_->session.setVideoSink(&parts_->sink);
    }
    if (parts_->camera) return;
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        emit problem(CameraProblem::noCamera);
        return;
    }
    parts_->device = device;
    parts_->camera = std::make_unique<QCamera>(device);
    // stop() runs here inside the camera's own signal, so the camera object has to outlive that
    // call. Every error is reported as refused, whatever its cause.
    connect(parts_->camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString&) {
        if (error == QCamera::NoError) return;
        stop();
        emit problem(CameraProblem::refused);
    });
    parts_->session.setCamera(parts_->camera.get());
    parts_->camera->start();
}

void CameraFeed::stop() {
    if (!parts_ || !parts_->camera) return;
    // Moved out first: whatever camera->stop() sets off already finds the feed stopped, and a
    // nested stop() returns at once.
    std::unique_ptr<QCamera> camera = std::move(parts_->camera);
    camera->stop();
    parts_->session.setCamera(nullptr);
    // A signal of the camera may be on its way: let it go with the event loop.
    camera.release()->deleteLater();
}

// ---- FrameBarcodeScanner ----

FrameBarcodeScanner::FrameBarcodeScanner(FrameSource* source, Decoder decoder, QObject* parent)
    : BarcodeScanner(parent), source_(source), decoder_(decoder ? std::move(decoder) : Decoder(decodeBarcodes)) {
    pool_.setMaxThreadCount(1);
    // Without a source, frames come only through direct calls of feedFrame.
    if (source_) {
        connect(source_, &FrameSource::frame, this, &FrameBarcodeScanner::feedFrame);
        connect(source_, &FrameSource::problem, this, [this](CameraProblem p) { emit problem(p); });
    }
    connect(&watcher_, &QFutureWatcher<QStringList>::finished, this, [this] {
        busy_ = false;
        const QStringList values = watcher_.result();
        // Values from a decode that ends while the scanner is stopped are discarded.
        if (running_ && !values.isEmpty()) emit captured(values);
        decodeNext();
    });
}

FrameBarcodeScanner::~FrameBarcodeScanner() {
    stop();
    // A decode already begun cannot be cut short, so destruction may take as long as that decode.
    pool_.waitForDone();
}

void FrameBarcodeScanner::start() {
    if (running_) return;
    running_ = true;
    if (source_) source_->start();
}

void FrameBarcodeScanner::stop() {
    if (!running_) return;
    running_ = false;
    // Only the waiting frame is dropped. A running decode goes on, and busy_ stays set until the
    // watcher reports its end, so a quick restart does not begin a second one beside it.
    pending_.reset();
    if (source_) source_->stop();
}

// Takes effect with the next decode; one under way keeps its crop. While either is empty, the
// whole frame is decoded.
void FrameBarcodeScanner::setScanArea(QSize view, QRect window) {
    view_ = view;
    window_ = window;
}

void FrameBarcodeScanner::feedFrame(const QImage& frame) {
    if (!running_ || frame.isNull()) return;
    emit previewed(frame);
    pending_ = frame;  // only the newest waits: a slow decode skips frames, never queues them
    if (!busy_) decodeNext();
}

// Called for a new frame when idle and after each decode. If frames 2 and 3 arrive while 1 is
// decoded, 3 replaces 2 and is taken next.
void FrameBarcodeScanner::decodeNext() {
    if (!running_ || !pending_) return;
    const QImage image = *pending_;
    pending_.reset();
    // For a 1280x720 frame in a 360x640 view, a 240x160 window at (60, 240) gives a 270x180 crop
    // at (505, 270).
    const QRect crop = scanWindowInFrame(image.size(), view_, window_);
    busy_ = true;
    // The crop is copied out on the worker; capturing the image only shares its pixels.
    watcher_.setFuture(QtConcurrent::run(&pool_, [decoder = decoder_, image, crop] { return decoder(image.copy(crop)); }));
}

// ---- the camera picture ----

std::optional<QString> takeCameraPicture(QWidget* parent, FrameSource& source, const QString& folder) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("cameraPictureDialog"));
    dialog.setWindowTitle(tr2(kCameraTitle));
    dialog.resize(720, 560);
    auto* column = new QVBoxLayout(&dialog);
    auto* preview = new CameraPreview(&dialog);
    preview->setMinimumSize(480, 360);
    preview->setStyleSheet(QStringLiteral("background: black;"));
    preview->setAttribute(Qt::WA_StyledBackground);
    column->addWidget(preview, 1);
    auto* message = new QLabel(&dialog);
    message->setObjectName(QStringLiteral("cameraMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::errorRed)));
    message->hide();
    column->addWidget(message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(&dialog);
    close->setObjectName(QStringLiteral("cameraClose"));
    bindText(close, kCloseCamera);
    auto* take = new QPushButton(&dialog);
    take->setObjectName(QStringLiteral("cameraTake"));
    bindText(take, kTakePicture);
    // Nothing can be taken until the first frame has arrived.
    take->setEnabled(false);
    take->setDefault(true);
    buttons->addWidget(close);
    buttons->addWidget(take);
    column->addLayout(buttons);

    QObject::connect(&source, &FrameSource::frame, preview, [preview, take](const QImage& f) {
        preview->showFrame(f);
        take->setEnabled(true);
    });
    QObject::connect(&source, &FrameSource::problem, message, [message, take](CameraProblem problem) {
        message->setText(cameraProblemText(problem));
        message->show();
        take->setEnabled(false);
    });
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);

    // Stays empty unless a save succeeds while the dialog is open.
    std::optional<QString> written;
    QFutureWatcher<bool> saving;
    QString path;
    QObject::connect(take, &QPushButton::clicked, &dialog, [&] {
        // Takes the frame on screen, not the next one from the camera.
        const QImage picture = preview->frame();
        if (picture.isNull()) return;
        take->setEnabled(false);
        source.stop();  // the picture taken stays on screen while it is written
        // A fresh UUID for each picture keeps it from overwriting an earlier one.
        path = QDir(folder).filePath(QStringLiteral("camera_%1.jpg").arg(QUuid::createUuid().toString(QUuid::Id128)));
        // Written on a worker, with its own copies, so the dialog stays responsive.
        saving.setFuture(QtConcurrent::run([picture, folder, path] {
            return QDir().mkpath(folder) && picture.save(path, "JPG", 90);
        }));
    });
    QObject::connect(&saving, &QFutureWatcher<bool>::finished, &dialog, [&] {
        if (saving.result()) {
            written = path;
            dialog.accept();
            return;
        }
        message->setText(tr2(kPictureNotSaved));
        message->show();
        // The next frame enables the button again, so the user can retry.
        source.start();
    });

    source.start();
    dialog.exec();
    source.stop();
    // If the dialog is closed during a write, the function still returns only after that write has
    // ended.
    saving.waitForFinished();
    return written;
}

}  // namespace uikit
