/*
 * Shows a camera scanner's live picture under a scan frame and hands back one barcode value, and
 * builds the small product tiles used beside it. The scanner's signals drive the dialog: frames go
 * to the preview, problems to a message line, and captures to a shared finishing step that stops
 * the camera, closes the overlay and calls the host. Meanwhile an event filter keeps the scanner
 * told where the scan frame lies over the picture. The signals are connected before the scanner
 * starts, so whatever it reports while starting is not lost.
 */
#include "uikit/scanner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "uikit/assets.h"
#include "uikit/icons.h"
#include "uikit/text_binding.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"
#include "uikit/scanner_texts.h"

namespace uikit {

namespace {
// Tells the scanner where the scan window lies over the live picture.
class ScanWindowFollower : public QObject {
public:
    ScanWindowFollower(BarcodeScanner* scanner, QWidget* preview, QWidget* window)
        : scanner_(scanner), preview_(preview), window_(window) {}
    // The scan frame and the preview sit in different branches of the widget tree, so the frame's
    // corner goes through global coordinates to become a point of the preview. A frame 275 right
    // and 175 down in an 800 by 600 preview is told as that size and the rectangle (275, 175, 250,
    // 250).
    void tell() {
        if (!scanner_ || !preview_ || !window_) return;
        const QRect inPreview(preview_->mapFromGlobal(window_->mapToGlobal(QPoint(0, 0))), window_->size());
        scanner_->setScanArea(preview_->size(), inPreview);
    }
    // Only listens: the event goes on to the base class, so the watched widget still handles its
    // own move or resize.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) tell();
        return QObject::eventFilter(watched, event);
    }

private:
    // Guarded pointers, since the scanner belongs to the caller and the widgets may be destroyed
    // in any order; tell() does nothing once one is gone.
    QPointer<BarcodeScanner> scanner_;
    QPointer<QWidget> preview_;
    QPointer<QWidget> window_;
};
}  // namespace

CameraPreview::CameraPreview(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("cameraPreview")); }

// QImage shares its pixels, so keeping the frame is cheap; update() only schedules a repaint, and
// frames arriving faster than paints replace one another.
void CameraPreview::showFrame(const QImage& frame) {
    frame_ = frame;
    update();
}

void CameraPreview::paintEvent(QPaintEvent*) {
    if (frame_.isNull()) return;
    QPainter painter(this);
    // Scales by the larger ratio so no edge stays bare. A 640 by 480 frame in an 800 by 400 widget
    // becomes 800 by 600 and is drawn from y = -100, which cuts 100 off the top and the bottom.
    const QSize scaled = frame_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    painter.drawImage(target, frame_);
}

QString cameraProblemText(CameraProblem problem) {
    switch (problem) {
        case CameraProblem::noCamera: return tr2(kNoCamera);
        case CameraProblem::refused: return tr2(kCameraRefused);
        case CameraProblem::lost: return tr2(kCameraLost);
    }
    // Reached only by a value outside the named problems.
    return tr2(kCameraRefused);
}

// The scanner may be null: the dialog still opens, and its close button still answers with no
// value. onResult is called only through finish, so a close by another way stops the camera
// without calling it.
ModalOverlay* showBarcodeScannerDialog(QWidget* context, BarcodeScanner* scanner,
                                       std::function<void(std::optional<QString>)> onResult) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("scannerDialog"));
    card->setStyleSheet(QStringLiteral("#scannerDialog { background: black; }"));
    auto* layers = new QGridLayout(card);
    layers->setContentsMargins(0, 0, 0, 0);
    auto* preview = new CameraPreview(card);
    layers->addWidget(preview, 0, 0);
    auto* controls = new QWidget(card);
    controls->setAttribute(Qt::WA_TranslucentBackground);
    // The same grid cell as the preview: the controls lie over the picture, and their translucent
    // background lets it through.
    layers->addWidget(controls, 0, 0);
    auto* stack = new QVBoxLayout(controls);
    auto* top = new QHBoxLayout();
    top->addStretch(1);
    auto* close = new QToolButton(controls);
    close->setObjectName(QStringLiteral("scannerClose"));
    close->setIcon(kitIcon(KitIcon::close, Qt::white, 30));
    close->setIconSize(QSize(30, 30));
    close->setAutoRaise(true);
    top->addWidget(close);
    top->addSpacing(20);
    stack->addSpacing(40);
    stack->addLayout(top);
    stack->addStretch(1);
    constexpr int kScanSide = 250;
    auto* frame = new QFrame(controls);
    frame->setObjectName(QStringLiteral("scanWindow"));
    frame->setFixedSize(kScanSide, kScanSide);
    frame->setStyleSheet(
        QStringLiteral("#scanWindow { border: 4px solid %1; border-radius: 12px; }").arg(css(colors::successGreen)));
    stack->addWidget(frame, 0, Qt::AlignCenter);
    auto* message = new QLabel(controls);
    message->setObjectName(QStringLiteral("scannerMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setFont(appFont(16, 500));
    message->setStyleSheet(QStringLiteral("color: white;"));
    message->hide();
    stack->addSpacing(16);
    stack->addWidget(message);
    stack->addStretch(1);

    auto* overlay = new ModalOverlay(context, card, false);
    overlay->coverWindow();
    // Each connection holds its own copy of finish, so the flag is shared between the copies; a
    // plain bool would let each one answer once.
    auto done = std::make_shared<bool>(false);
    QPointer<BarcodeScanner> source(scanner);
    auto finish = [overlay, onResult, done, source](std::optional<QString> value) {
        if (*done) return;  // the first value wins
        *done = true;
        if (source) source->stop();
        overlay->closeOverlay();
        if (onResult) onResult(value);
    };
    QObject::connect(close, &QToolButton::clicked, overlay, [finish] { finish(std::nullopt); });
    if (scanner) {
        QObject::connect(scanner, &BarcodeScanner::captured, overlay, [finish](const QStringList& values) {
            // A capture without barcodes leaves the dialog open and the scan running.
            if (!values.isEmpty()) finish(values.first());
        });
        QObject::connect(scanner, &BarcodeScanner::previewed, preview, [preview](const QImage& f) { preview->showFrame(f); });
        // Remembers the last problem, so its message can be written again when the language
        // changes; empty means no problem so far.
        auto shown = std::make_shared<std::optional<CameraProblem>>();
        QObject::connect(scanner, &BarcodeScanner::problem, message, [message, shown](CameraProblem problem) {
            *shown = problem;
            message->setText(cameraProblemText(problem));
            message->show();
        });
        onLanguageChanged(message, [message, shown] {
            if (*shown) message->setText(cameraProblemText(**shown));
        });
        // However the overlay goes, the camera goes with it.
        QObject::connect(overlay, &ModalOverlay::finished, scanner, [source] {
            if (source) source->stop();
        });
        // The window's place over the picture, whenever the layout moves it.
        auto* follow = new ScanWindowFollower(scanner, preview, frame);
        // The scan frame owns the follower, so the filter goes when the frame does.
        follow->setParent(frame);
        frame->installEventFilter(follow);
        preview->installEventFilter(follow);
        // Gives the scanner a first area before it starts; later moves and resizes correct it.
        follow->tell();
        scanner->start();
    }
    return overlay;
}

// The name takes the remaining width, so with pictures off it starts at the left edge.
QWidget* productImageThumb(bool showImage, const QString& productName, const QString& picturePath, QWidget* parent) {
    auto* widget = new QWidget(parent);
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    if (showImage) {
        auto* box = new QLabel(widget);
        box->setObjectName(QStringLiteral("thumbPicture"));
        box->setFixedSize(30, 30);
        box->setAlignment(Qt::AlignCenter);
        box->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(css(colors::softFill)));
        QPixmap picture;
        if (!picturePath.isEmpty()) picture.load(picturePath);
        // An empty path and a file that fails to load both leave the picture null and show the
        // grey icon. A 90 by 60 picture is scaled to 45 by 30, and the centred label shows its
        // middle 30.
        box->setPixmap(picture.isNull()
                           ? kitPixmap(KitIcon::image, colors::disabledGrey, 20, widget->devicePixelRatioF())
                           : picture.scaled(30, 30, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        box->setProperty("hasPicture", !picture.isNull());
        row->addWidget(box);
    }
    auto* name = new QLabel(productName, widget);
    name->setFont(appFont(14, 500));
    row->addWidget(name, 1);
    return widget;
}

QWidget* saleLineTile(const SaleLineView& line, bool showImage, QWidget* parent) {
    auto* widget = new QWidget(parent);
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    top->addWidget(productImageThumb(showImage, line.productName, line.picturePath, widget), 1);
    auto* price = new QLabel(QStringLiteral("Price: ") + formatTakaAmount(line.unitPrice, currentLocale()), widget);
    price->setFont(appFont(12));
    price->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::secondaryText)));
    top->addWidget(price);
    column->addLayout(top);
    // Both values are filled in one pass, so a unit name that itself holds "%1" stays as written.
    auto* quantity = new QLabel(
        QStringLiteral("Quantity/Unit: %1 %2").arg(formatNumberForDisplay(line.quantity), line.unitName), widget);
    quantity->setObjectName(QStringLiteral("saleLineQuantity"));
    quantity->setFont(appFont(12));
    quantity->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::secondaryText)));
    column->addWidget(quantity);
    return widget;
}

// The path is relative to the kit: "assets/images/a.png" is looked up as
// "packages/uikit/assets/images/a.png". A file that cannot be loaded gives a null pixmap.
QPixmap uikitAssetImage(const QString& path) { return QPixmap(assetPath(QStringLiteral("packages/uikit/") + path)); }

}  // namespace uikit
