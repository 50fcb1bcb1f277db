// The barcode scanner at 30 frames a second: every frame is shown and the newest decoded on the
// scanner's worker. A 1 ms heartbeat on the window's thread keeps its longest stall, beside a
// baseline run of the same window and frame timer without the scanner dialog.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdio>

#include "stall_meter.h"
#include "uikit/barcode_decoder.h"
#include "uikit/frame_source.h"
#include "uikit/scanner.h"

namespace {

// A camera-like frame: a grey picture with stripes that look like bars but read as nothing, so
// every frame is decoded in full (the worst case: nothing closes the dialog).
QImage busyFrame(int n) {
    QImage frame(1280, 720, QImage::Format_RGB32);
    frame.fill(QColor(180, 180, 180));
    QPainter painter(&frame);
    for (int x = 0; x < 1280; x += 7) painter.fillRect((x + n) % 1280, 200, 3, 320, Qt::black);
    return frame;
}

struct Figures {
    double longestStallMs = 0;
    int frames = 0;
    int decodes = 0;
};

enum class Mode { baseline, previewOnly, decoding };

Figures run(Mode mode, int seconds) {
    const bool withScanner = mode != Mode::baseline;
    std::atomic<int> decodes{0};
    QWidget window;
    window.resize(1366, 768);
    window.show();
    uikit::FrameBarcodeScanner scanner(nullptr, [&decodes, mode](const QImage& crop) {
        ++decodes;
        return mode == Mode::decoding ? uikit::decodeBarcodes(crop) : QStringList{};
    });
    uikit::ModalOverlay* overlay = nullptr;
    if (withScanner) overlay = uikit::showBarcodeScannerDialog(&window, &scanner, [](std::optional<QString>) {});
    QList<QImage> frames;
    for (int i = 0; i < 8; ++i) frames << busyFrame(i * 13);
    Figures figures;
    QTimer camera;
    camera.setTimerType(Qt::PreciseTimer);
    QObject::connect(&camera, &QTimer::timeout, [&] {
        const QImage& frame = frames[figures.frames % frames.size()];
        ++figures.frames;
        if (withScanner) scanner.feedFrame(frame);
    });
    bench::StallHeartbeat heartbeat;
    camera.start(33);
    heartbeat.start();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    heartbeat.stop();
    camera.stop();
    if (overlay) overlay->closeOverlay();
    figures.longestStallMs = heartbeat.longestMs();
    figures.decodes = decodes;
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const Figures baseline = run(Mode::baseline, seconds);
    const Figures preview = run(Mode::previewOnly, seconds);
    const Figures scanner = run(Mode::decoding, seconds);
    std::printf("frames a second: %.1f, decoded a second: %.1f\n", scanner.frames / double(seconds),
                scanner.decodes / double(seconds));
    std::printf("longest stall, baseline (no scanner): %.1f ms\n", baseline.longestStallMs);
    std::printf("longest stall, the dialog showing every frame, no decoding: %.1f ms\n", preview.longestStallMs);
    std::printf("longest stall, the dialog showing and decoding: %.1f ms\n", scanner.longestStallMs);
    return 0;
}
