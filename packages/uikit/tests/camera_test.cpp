// The camera's barcode scanner and picture: barcodes read from drawn frames, the scanner dialog
// fed through its frame input, the attachment menus' camera and the messages without a camera.
#include "qstring_printer.h"
#include "view_fixture.h"

#include <zint.h>

#include <QLabel>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTransform>
#include <atomic>

#include "testing/event_loop.h"
#include "uikit/barcode_decoder.h"
#include "uikit/file_dialogs.h"
#include "uikit/file_picking.h"
#include "uikit/form_views.h"
#include "uikit/frame_source.h"
#include "uikit/scanner.h"

using namespace uikit;
using testing_support::waitUntil;

namespace {

// Zint's own picture of a symbol, black on white, `scale` pixels a module.
QImage zintPicture(int symbology, const QByteArray& data, float scale = 2.0f) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    symbol->scale = scale;
    symbol->show_hrt = 0;
    EXPECT_LT(ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(data.constData()),
                                         int(data.size()), 0),
              ZINT_ERROR)
        << symbol->errtxt;
    QImage picture(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_RGB888);
    for (int y = 0; y < symbol->bitmap_height; ++y)
        memcpy(picture.scanLine(y), symbol->bitmap + std::size_t(y) * symbol->bitmap_width * 3,
               std::size_t(symbol->bitmap_width) * 3);
    ZBarcode_Delete(symbol);
    return picture;
}

// A camera-sized grey frame with the picture in its middle, turned and scaled, and some noise.
QImage cameraFrame(const QImage& code, double degrees = 0, double scale = 1, int noise = 0, QSize size = {1280, 720}) {
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(QColor(200, 200, 200));
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.rotate(degrees);
    painter.scale(scale, scale);
    // A white card around the symbol: the quiet zone a printed label has.
    const QRect card(-code.width() / 2 - 30, -code.height() / 2 - 30, code.width() + 60, code.height() + 60);
    painter.fillRect(card, Qt::white);
    painter.drawImage(QPoint(-code.width() / 2, -code.height() / 2), code);
    painter.end();
    if (noise > 0) {
        QRandomGenerator random(42);
        for (int y = 0; y < frame.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
            for (int x = 0; x < frame.width(); ++x) {
                const int d = random.bounded(-noise, noise + 1);
                const QRgb p = line[x];
                line[x] = qRgb(std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255),
                               std::clamp(qBlue(p) + d, 0, 255));
            }
        }
    }
    return frame;
}

const QByteArray kEan = "5901234123457";
const QByteArray kCode128 = "SN-000123-ABC";

TEST(BarcodeDecoder, ReadsZintSymbolsTurnedScaledAndNoisy) {
    struct Case {
        const char* name;
        int symbology;
        QByteArray data;
        double degrees, scale;
        int noise;
    };
    const Case cases[] = {
        {"ean13 upright", BARCODE_EANX, kEan, 0, 1, 0},
        {"ean13 upside down", BARCODE_EANX, kEan, 180, 1, 0},
        {"ean13 tilted and small", BARCODE_EANX, kEan, 8, 0.8, 0},
        {"ean13 noisy", BARCODE_EANX, kEan, 0, 1.5, 40},
        {"code128 upright", BARCODE_CODE128, kCode128, 0, 1, 0},
        {"code128 on its side", BARCODE_CODE128, kCode128, 90, 1, 0},
        {"code128 enlarged and noisy", BARCODE_CODE128, kCode128, -5, 1.6, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage frame = cameraFrame(zintPicture(c.symbology, c.data), c.degrees, c.scale, c.noise);
        EXPECT_EQ(decodeBarcodes(frame), QStringList{QString::fromLatin1(c.data)}) << c.name;
    }
    EXPECT_TRUE(decodeBarcodes(cameraFrame(QImage(200, 80, QImage::Format_RGB32))).isEmpty());
    EXPECT_TRUE(decodeBarcodes(QImage()).isEmpty());
}

TEST(BarcodeDecoder, ScanWindowIsTheFramePartUnderTheSquare) {
    struct Case {
        QSize frame, view;
        QRect window, expected;
    };
    const Case cases[] = {
        // 1280x720 covering 1366x768: scaled by 1.0672 (the width), a fraction of a row cut above and below.
        {{1280, 720}, {1366, 768}, QRect(558, 259, 250, 250), QRect(523, 243, 234, 234)},
        // The same frame over a tall view: the height scales (1.5), 210 frame columns cut a side.
        {{1280, 720}, {600, 1080}, QRect(175, 415, 250, 250), QRect(557, 277, 167, 167)},
        // A window reaching past the picture: only what lies on it.
        {{320, 240}, {320, 240}, QRect(200, 100, 250, 250), QRect(200, 100, 120, 140)},
        // No view or window known yet: the whole frame.
        {{640, 480}, {}, QRect(0, 0, 250, 250), QRect(0, 0, 640, 480)},
        {{640, 480}, {800, 600}, QRect(), QRect(0, 0, 640, 480)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scanWindowInFrame(c.frame, c.view, c.window), c.expected) << c.view.width() << " " << c.window.x();
}

// A frame source of the test's: frames and problems when the test says so.
class TestFrameSource : public FrameSource {
public:
    void start() override {
        ++starts;
        running = true;
        if (problemAtStart) emit problem(*problemAtStart);
    }
    void stop() override { running = false; }
    void give(const QImage& f) {
        if (running) emit frame(f);
    }
    int starts = 0;
    bool running = false;
    std::optional<CameraProblem> problemAtStart;
};

TEST_F(ViewTest, ScannerDialogClosesWithTheFirstValueReadOffTheWindowThread) {
    showWindow();
    TestFrameSource source;
    std::atomic<QThread*> decodedOn{nullptr};
    FrameBarcodeScanner scanner(&source, [&decodedOn](const QImage& crop) {
        decodedOn = QThread::currentThread();
        return decodeBarcodes(crop);
    });
    std::vector<std::optional<QString>> results;
    ModalOverlay* overlay =
        showBarcodeScannerDialog(window.get(), &scanner, [&](std::optional<QString> v) { results.push_back(v); });
    EXPECT_TRUE(source.running);  // the dialog starts the camera
    EXPECT_EQ(overlay->card()->geometry(), window->rect());  // the live picture fills the window
    // The scan window is the middle of the picture: a code outside it is not read.
    // A frame with nothing to read keeps the dialog open; the scan window is the middle of the view.
    source.give(cameraFrame(QImage(10, 10, QImage::Format_RGB32)));
    // The code lies outside the window: not read.
    QImage offCentre(1280, 720, QImage::Format_RGB32);
    offCentre.fill(Qt::white);
    QPainter(&offCentre).drawImage(QPoint(20, 20), zintPicture(BARCODE_EANX, kEan));
    source.give(offCentre);
    ASSERT_TRUE(waitUntil([&] { return decodedOn.load() != nullptr; }));
    EXPECT_NE(decodedOn.load(), QThread::currentThread());
    source.give(cameraFrame(zintPicture(BARCODE_EANX, kEan, 1.0f)));
    ASSERT_TRUE(waitUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, (std::vector<std::optional<QString>>{QString::fromLatin1(kEan)}));
    EXPECT_TRUE(overlay->isClosed());
    EXPECT_FALSE(source.running);  // the camera stops with the dialog
    // A second capture after the first is ignored.
    emit scanner.captured({QStringLiteral("999")});
    source.give(cameraFrame(zintPicture(BARCODE_CODE128, kCode128)));
    QTest::qWait(50);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(ViewTest, ScannerDialogSaysWhyThereIsNoPictureInBothLanguages) {
    showWindow();
    TestFrameSource source;
    source.problemAtStart = CameraProblem::noCamera;
    FrameBarcodeScanner scanner(&source);
    std::vector<std::optional<QString>> results;
    ModalOverlay* overlay =
        showBarcodeScannerDialog(window.get(), &scanner, [&](std::optional<QString> v) { results.push_back(v); });
    auto* message = overlay->findChild<QLabel*>("scannerMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), "No camera found. Connect a camera and try again.");
    setCurrentLanguage(Language::bengali);
    EXPECT_EQ(message->text(), "কোনো ক্যামেরা পাওয়া যায়নি। ক্যামেরা লাগিয়ে আবার চেষ্টা করুন।");
    emit source.problem(CameraProblem::lost);
    EXPECT_EQ(message->text(), "ক্যামেরার সংযোগ বিচ্ছিন্ন হয়েছে।");
    QTest::mouseClick(overlay->findChild<QToolButton*>("scannerClose"), Qt::LeftButton);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].has_value());  // the field keeps what it had
}

TEST(CameraFeed, AMachineWithoutACameraSaysSo) {
    if (!QMediaDevices::videoInputs().isEmpty()) GTEST_SKIP() << "this machine has a camera";
    CameraFeed feed;
    QSignalSpy problems(&feed, &FrameSource::problem);
    feed.start();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems.at(0).at(0).value<CameraProblem>(), CameraProblem::noCamera);
}

// Runs `step` once the camera dialog is open (it runs its own event loop).
void whenCameraDialogOpens(std::function<void(QWidget*)> step) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "cameraPictureDialog" && top->isVisible()) {
                timer->stop();
                timer->deleteLater();
                step(top);
                return;
            }
    });
    timer->start(5);
}

TEST_F(ViewTest, CameraPictureIsWrittenAsAJpegAndAnswered) {
    showWindow();
    QTemporaryDir folder;
    TestFrameSource source;
    const QImage frame = cameraFrame(zintPicture(BARCODE_EANX, kEan), 0, 1, 0, {640, 480});
    whenCameraDialogOpens([&](QWidget* dialog) {
        auto* take = dialog->findChild<QPushButton*>("cameraTake");
        EXPECT_FALSE(take->isEnabled());  // nothing to take before a frame
        source.give(frame);
        EXPECT_TRUE(take->isEnabled());
        QTest::mouseClick(take, Qt::LeftButton);
    });
    const std::optional<QString> path = takeCameraPicture(window.get(), source, folder.filePath("shots"));
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(path->endsWith(".jpg"));
    EXPECT_TRUE(path->startsWith(folder.filePath("shots")));
    const QImage written(*path);
    EXPECT_EQ(written.size(), frame.size());
    EXPECT_EQ(decodeBarcodes(written), QStringList{QString::fromLatin1(kEan)});
    EXPECT_FALSE(source.running);
}

TEST_F(ViewTest, CameraPictureWithoutACameraSaysSoAndGivesNothing) {
    showWindow();
    QTemporaryDir folder;
    TestFrameSource source;
    source.problemAtStart = CameraProblem::refused;
    QString shown;
    whenCameraDialogOpens([&](QWidget* dialog) {
        auto* message = dialog->findChild<QLabel*>("cameraMessage");
        shown = message->isVisible() ? message->text() : QString();
        EXPECT_FALSE(dialog->findChild<QPushButton*>("cameraTake")->isEnabled());
        QTest::mouseClick(dialog->findChild<QPushButton*>("cameraClose"), Qt::LeftButton);
    });
    EXPECT_FALSE(takeCameraPicture(window.get(), source, folder.path()).has_value());
    EXPECT_EQ(shown, "The camera could not be opened: it may be in use, or access to it was refused.");
}

TEST_F(ViewTest, AttachmentMenuCameraTakesThePictureLikeAPickedFile) {
    showWindow();
    int gallery = 0, camera = 0;
    AttachmentPreview::Callbacks callbacks;
    callbacks.onGallery = [&] { ++gallery; };
    callbacks.onCamera = [&] { ++camera; };
    callbacks.cameraMenu = true;
    auto* preview = add(new AttachmentPreview(callbacks));
    preview->setPath({});
    QMenu* menu = preview->firstButton()->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Gallery");
    EXPECT_EQ(menu->actions()[1]->text(), "Camera");
    EXPECT_TRUE(menu->actions()[1]->isEnabled());
    menu->actions()[1]->trigger();
    EXPECT_EQ(camera, 1);
    EXPECT_EQ(gallery, 0);
    preview->setPath("/tmp/x.jpg");
    EXPECT_EQ(preview->firstButton()->menu(), nullptr);  // with a picture: preview

    // The desktop picker's camera answers what the camera took; without a camera set, it fails.
    setCameraPictureTaker({});
    FileRepository files(desktopFilePicker(window.get()));
    try {
        files.pickImageFile(PickSource::camera);
        ADD_FAILURE() << "a camera pick without a camera answered";
    } catch (const PickException& e) {
        EXPECT_EQ(e.message(), "Couldn't pick the image.");
    }
    setCameraPictureTaker([](QWidget*) { return std::optional<QString>("/tmp/camera_1.jpg"); });
    EXPECT_EQ(files.pickImageFile(PickSource::camera), "/tmp/camera_1.jpg");
    setCameraPictureTaker([](QWidget*) { return std::optional<QString>(); });
    try {
        files.pickImageFile(PickSource::camera);
        ADD_FAILURE() << "a closed camera answered a picture";
    } catch (const PickException& e) {
        EXPECT_EQ(e.message(), "No image is picked.");
    }
    setCameraPictureTaker({});
}

}  // namespace
