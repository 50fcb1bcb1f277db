/*
 * Shows one attached file over its window, with zooming for pictures and sharing. The dialog's
 * constructor builds the button bar and a stack with one widget for each body, then reads the file
 * on a worker thread. The result comes back to present(), which chooses the body, and setBody()
 * switches the stack and enables the buttons that fit it. Zoom and pan live in ZoomableImageView;
 * the dialog's zoom buttons only forward to it. The free functions at the end open the dialog and
 * connect it to the kit's attachment row.
 */
#include "core/attachments/ui/attachment_preview_dialog.h"

#include "core/foundation/future_steps.h"
#include "core/attachments/ui/preview_icons.h"
#include "core/attachments/ui/share_service.h"
#include "uikit/enum_names.h"
#include "uikit/icons.h"
#include "uikit/status_views.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace core {

namespace {

constexpr uikit::Tx kPreviewTitle{"Preview", "প্রিভিউ"};

QToolButton* barButton(const QIcon& icon, const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// What lies behind the dialog, blurred: scaled down and up again, smoothly.
QPixmap blurredBackdrop(QWidget* window) {
    // Without a usable window the pixmap stays null, and paintEvent then draws only the tint.
    if (!window || window->width() <= 0 || window->height() <= 0) return {};
    const QImage shot = window->grab().toImage();
    // A 1000 x 700 shot shrinks to 200 x 140. The lower bound of 1 x 1 keeps a tiny window from
    // rounding down to an empty image.
    const QSize small = (QSizeF(shot.size()) / 5.0).toSize().expandedTo(QSize(1, 1));
    const QImage reduced = shot.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(reduced.scaled(shot.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

double clampAttachmentZoom(double zoom) { return std::clamp(zoom, kMinAttachmentZoom, kMaxAttachmentZoom); }

bool isPdfAttachmentPath(const QString& path) { return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive); }

// ---- ZoomableImageView ----

ZoomableImageView::ZoomableImageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("attachmentImageView"));
    // Move events arrive only while a button is held, which is all that dragging needs.
    setMouseTracking(false);
    setCursor(Qt::OpenHandCursor);
}

// Replaces the picture but keeps zoom and pan. The conversion to a pixmap happens here, on the
// window's thread, because the worker may only deal in QImage.
void ZoomableImageView::setImage(const QImage& image) {
    pixmap_ = QPixmap::fromImage(image);
    update();
}

// Clears the pan along with the zoom change, unlike the wheel, which recomputes it. The signal
// goes out even when clamping leaves the zoom as it was.
void ZoomableImageView::applyScale(double zoom) {
    scale_ = clampAttachmentZoom(zoom);
    pan_ = QPointF();
    update();
    emit scaleChanged(scale_);
}

// The picture's place at zoom 1.0 without pan, centred; small pictures are enlarged too. A 400 x
// 200 picture in an 800 x 600 view becomes 800 x 400 at (0, 100). Empty without a picture or a
// visible area.
QRectF ZoomableImageView::fittedRect() const {
    if (pixmap_.isNull() || width() <= 0 || height() <= 0) return {};
    const QSizeF fitted = QSizeF(pixmap_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

// Scaling grows the rectangle from its top left: 800 x 400 at (0, 100) becomes 1600 x 800 at the
// same corner for zoom 2.0, before the pan is added.
QRectF ZoomableImageView::imageRect() const {
    const QRectF base = fittedRect();
    return QRectF(base.topLeft() + pan_, base.size() * scale_);
}

void ZoomableImageView::paintEvent(QPaintEvent*) {
    if (pixmap_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(imageRect(), pixmap_, QRectF(pixmap_.rect()));
}

void ZoomableImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Any zoom other than 1.0 goes back to 1.0 first, so 1.25 gives 1.0 and not 2.0. The exact
    // comparison works because 1.0 is stored unrounded.
    applyScale(scale_ == 1.0 ? 2.0 : 1.0);
    event->accept();
}

void ZoomableImageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Keeps the cursor position less the current pan, so a new drag continues from where the
        // last one ended. With pan (10, 0) and a press at (100, 50) this is (90, 50); moving to
        // (120, 50) then gives pan (30, 0).
        dragFrom_ = event->position() - pan_;
        setCursor(Qt::ClosedHandCursor);
    }
    event->accept();
}

void ZoomableImageView::mouseMoveEvent(QMouseEvent* event) {
    // Set only by a left press, so moving with another button held does not drag.
    if (!dragFrom_) return;
    pan_ = event->position() - *dragFrom_;
    update();
}

void ZoomableImageView::mouseReleaseEvent(QMouseEvent* event) {
    dragFrom_.reset();
    setCursor(Qt::OpenHandCursor);
    event->accept();
}

void ZoomableImageView::wheelEvent(QWheelEvent* event) {
    // One notch of a common wheel is 120 units, so this counts notches. Finer devices give
    // fractions, which the power below takes as well.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    // The point under the cursor stays where it is.
    const QRectF before = imageRect();
    // From 1.0, one notch up gives 1.25 and two notches down give 0.64.
    const double next = clampAttachmentZoom(scale_ * std::pow(kAttachmentZoomStep, steps));
    // An empty rectangle would mean dividing by zero below, and at a zoom limit there is nothing
    // to change.
    if (before.isEmpty() || next == scale_) return;
    const QPointF at = event->position();
    // The cursor's place as a fraction of the drawn picture. For 800 x 400 at (0, 100) and the
    // cursor at (400, 300) it is (0.5, 0.5); at zoom 1.25 the size is 1000 x 500, so the new top
    // left is (-100, 50).
    const QPointF relative((at.x() - before.left()) / before.width(), (at.y() - before.top()) / before.height());
    scale_ = next;
    const QRectF base = fittedRect();
    const QSizeF size = base.size() * scale_;
    const QPointF topLeft(at.x() - relative.x() * size.width(), at.y() - relative.y() * size.height());
    // The pan is counted from the fitted place, so that corner is taken off again: (-100, 50) less
    // (0, 100) gives (-100, -50).
    pan_ = topLeft - base.topLeft();
    update();
    emit scaleChanged(scale_);
    event->accept();
}

// ---- AttachmentPreviewDialog ----

struct AttachmentPreviewDialog::Loaded {
    // Means readable rather than just present: a PDF that cannot be opened or a read that threw
    // clears it too. When it is true and the file is no PDF, a null image means that decoding
    // failed.
    bool exists = false;
    bool pdf = false;
    QByteArray bytes;
    QImage image;
};

AttachmentPreviewDialog::AttachmentPreviewDialog(QString filePath, ShareService& share, QWidget* window)
    : QWidget(window),
      filePath_(std::move(filePath)),
      share_service_(share) {
    setObjectName(QStringLiteral("attachmentPreviewDialog"));
    // Closing also deletes the dialog, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // Taken while the dialog is still hidden, so the shot holds only what lies behind it.
    backdrop_ = blurredBackdrop(window);
    if (window) {
        setGeometry(window->rect());
        // Lets eventFilter follow the window's size; a child widget does not resize with its
        // parent by itself.
        window->installEventFilter(this);
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(0);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("attachmentPreviewBar"));
    // The buttons keep their white icons when pressed or hovered: a darker ground, no light one.
    bar->setStyleSheet(QStringLiteral("#attachmentPreviewBar { background: %1; border-radius: 8px; }"
                                      "#attachmentPreviewBar QLabel { color: white; }"
                                      "#attachmentPreviewBar QToolButton { border: none; border-radius: 6px;"
                                      " padding: 4px; background: transparent; }"
                                      "#attachmentPreviewBar QToolButton:hover,"
                                      " #attachmentPreviewBar QToolButton:pressed { background: %1; }")
                           .arg(uikit::css(uikit::colors::barrier)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 6, 8, 6);
    auto* title = new QLabel(bar);
    title->setObjectName(QStringLiteral("attachmentPreviewTitle"));
    title->setFont(uikit::appFont(18, 600));
    uikit::bindText(title, kPreviewTitle);
    row->addWidget(title);
    row->addStretch(1);
    const QColor ink = uikit::colors::onPrimary;
    zoomIn_ = barButton(dimmableKitIcon(uikit::KitIcon::plus, ink, 22), "attachmentZoomIn", bar);
    fit_ = barButton(dimmableKitIcon(uikit::KitIcon::fit, ink, 22), "attachmentFit", bar);
    zoomOut_ = barButton(dimmableKitIcon(uikit::KitIcon::minus, ink, 22), "attachmentZoomOut", bar);
    auto* divider = new QFrame(bar);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(20);
    divider->setStyleSheet(QStringLiteral("color: white;"));
    share_ = barButton(dimmableKitIcon(uikit::KitIcon::share, ink, 22), "attachmentShare", bar);
    close_ = barButton(dimmableKitIcon(uikit::KitIcon::close, ink, 22), "attachmentClose", bar);
    for (QWidget* w : std::initializer_list<QWidget*>{zoomIn_, fit_, zoomOut_, divider, share_, close_})
        row->addWidget(w);
    outer->addWidget(bar);
    outer->addSpacing(8);

    auto* body = new QWidget(this);
    stack_ = new QStackedLayout(body);
    loading_ = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), body);
    error_ = uikit::statusMessageView(body, false, uikit::StatusTextType::error);
    error_->setObjectName(QStringLiteral("attachmentPreviewError"));
    error_->setStyleSheet(QStringLiteral("background: white; border-radius: 8px;"));
    error_->setAutoFillBackground(true);
    image_ = new ZoomableImageView(body);
    undecodable_ = new QLabel(body);
    undecodable_->setObjectName(QStringLiteral("attachmentUnsupportedImage"));
    static_cast<QLabel*>(undecodable_)->setAlignment(Qt::AlignCenter);
    static_cast<QLabel*>(undecodable_)
        ->setPixmap(uikit::kitPixmap(uikit::KitIcon::image, uikit::colors::disabledGrey, 96));
    pdf_ = new QPdfDocument(this);
    pdfView_ = new QPdfView(body);
    pdfView_->setObjectName(QStringLiteral("attachmentPdfView"));
    pdfView_->setPageMode(QPdfView::PageMode::MultiPage);
    pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    pdfView_->setDocument(pdf_);
    for (QWidget* w : std::initializer_list<QWidget*>{loading_, error_, image_, undecodable_, pdfView_})
        stack_->addWidget(w);
    outer->addWidget(body, 1);

    connect(zoomIn_, &QToolButton::clicked, this, &AttachmentPreviewDialog::zoomIn);
    connect(fit_, &QToolButton::clicked, this, &AttachmentPreviewDialog::fit);
    connect(zoomOut_, &QToolButton::clicked, this, &AttachmentPreviewDialog::zoomOut);
    connect(share_, &QToolButton::clicked, this, &AttachmentPreviewDialog::share);
    connect(close_, &QToolButton::clicked, this, &AttachmentPreviewDialog::closeDialog);
    // Needs the stack's pages and the buttons to exist already. Zoom and share stay disabled until
    // the file has arrived.
    setBody(Body::loading);

    // The worker gets its own copy of the path and touches no member, since the dialog can be
    // closed and deleted while the read still runs.
    const QString path = filePath_;
    QFuture<Loaded> reading = QtConcurrent::run([path] {
        Loaded out;
        const QFileInfo info(path);
        out.exists = !path.isEmpty() && info.exists() && info.isFile();
        if (!out.exists) return out;
        out.pdf = isPdfAttachmentPath(path);
        if (out.pdf) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                out.exists = false;
                return out;
            }
            out.bytes = file.readAll();
        } else {
            QImageReader reader(path);
            // Applies the orientation stored in the picture's metadata, so that photos taken
            // sideways appear upright.
            reader.setAutoTransform(true);
            // A picture that cannot be decoded gives a null image, not an exception.
            out.image = reader.read();
        }
        return out;
    });
    core::whenFinished(this, reading, [this](QFuture<Loaded> done) {
        Loaded loaded;
        // result() throws again whatever the worker threw; that ends in the error body instead of
        // leaving the dialog loading.
        try {
            loaded = done.result();
        } catch (...) {
            loaded.exists = false;
        }
        present(loaded);
    });
}

void AttachmentPreviewDialog::present(const Loaded& loaded) {
    if (!loaded.exists) {
        setBody(Body::error);
    } else if (loaded.pdf) {
        // The document reads from this device and does not own it. As a child of the document the
        // buffer lives as long as it may be read, and it has to be open before load().
        auto* buffer = new QBuffer(pdf_);
        buffer->setData(loaded.bytes);
        buffer->open(QIODevice::ReadOnly);
        pdf_->load(buffer);
        setBody(Body::pdf);
    } else if (loaded.image.isNull()) {
        setBody(Body::undecodable);
    } else {
        image_->setImage(loaded.image);
        setBody(Body::image);
    }
    // Sent for every outcome, the error body included.
    emit contentShown();
}

void AttachmentPreviewDialog::setBody(Body body) {
    body_ = body;
    // The widgets stand in the order of Body's values, so a new value needs its widget at the
    // matching place.
    QWidget* shown = uikit::enumValue<Body::undecodable, QWidget*>(
        body, {loading_, error_, pdfView_, image_, undecodable_}, nullptr);
    if (shown) stack_->setCurrentWidget(shown);
    // The PDF view keeps to its fit-to-width mode, so the zoom buttons are off for it.
    const bool zooms = body == Body::image || body == Body::undecodable;
    const bool shares = body == Body::image || body == Body::undecodable || body == Body::pdf;
    for (QToolButton* b : {zoomIn_, fit_, zoomOut_}) b->setEnabled(zooms);
    share_->setEnabled(shares);
    // Closing stays possible in every body, also while loading and after an error.
    close_->setEnabled(true);
}

double AttachmentPreviewDialog::scale() const { return image_->scale(); }

// Clamped and unpanned by applyScale: 1.0, 1.25, 1.5625 and so on up to 5.0.
void AttachmentPreviewDialog::zoomIn() { image_->applyScale(image_->scale() * kAttachmentZoomStep); }

// Undoes one zoomIn unless a limit cut that step short: 4.5 goes in to 5.0 and back out to 4.0.
void AttachmentPreviewDialog::zoomOut() { image_->applyScale(image_->scale() / kAttachmentZoomStep); }

void AttachmentPreviewDialog::fit() { image_->applyScale(1.0); }

void AttachmentPreviewDialog::share() {
    // The method is public and can be called without the button, so the button's state also guards
    // it while loading and after an error.
    if (!share_->isEnabled()) return;
    (void)share_service_.shareFile(filePath_, this);
}

void AttachmentPreviewDialog::closeDialog() {
    // Sent before close(), while the dialog is still whole for its listeners. A direct call of
    // close() does not send it.
    emit closed();
    close();
}

bool AttachmentPreviewDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only the geometry follows here. The event is passed on, so the window still handles its own
    // resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void AttachmentPreviewDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return closeDialog();
    QWidget::keyPressEvent(event);
}

void AttachmentPreviewDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Stretches the one shot taken at construction to the present size; it is not taken again
    // after a resize. The tint goes over it.
    if (!backdrop_.isNull()) painter.drawPixmap(rect(), backdrop_);
    painter.fillRect(rect(), uikit::colors::faintIcon);
}

AttachmentPreviewDialog* showAttachmentPreviewDialog(QWidget* context, const QString& filePath, ShareService* share) {
    // Without a context the dialog has no parent and becomes a window of its own, which is why it
    // gets a size below.
    QWidget* window = context ? context->window() : nullptr;
    auto* dialog = new AttachmentPreviewDialog(filePath, share ? *share : desktopShareService(), window);
    if (!window) dialog->resize(1024, 768);
    dialog->QWidget::show();
    dialog->raise();
    // Key events go to the focused widget, so Escape would not reach the dialog without this.
    dialog->setFocus();
    return dialog;
}

uikit::AttachmentPreview* previewedAttachment(uikit::AttachmentPreview::Callbacks callbacks, QWidget* parent) {
    // The callback has to be handed over before the row exists, so it captures this holder, which
    // is filled once the row is made. The QPointer turns null if the row is destroyed.
    auto holder = std::make_shared<QPointer<uikit::AttachmentPreview>>();
    if (!callbacks.onPreview)
        callbacks.onPreview = [holder] {
            // The path is read at the moment of the click, so later changes of the row's path
            // count; an empty path opens nothing.
            if (*holder && !(*holder)->path().isEmpty()) showAttachmentPreviewDialog(*holder, (*holder)->path());
        };
    auto* row = new uikit::AttachmentPreview(std::move(callbacks), parent);
    *holder = row;
    return row;
}

uikit::AttachmentPreview* attachmentPreviewAction(QWidget* context, const QString& path) {
    // Empty callbacks make previewedAttachment supply its own preview action, which opens the path
    // set next.
    auto* preview = previewedAttachment({}, context);
    preview->setPath(path);
    return preview;
}

}  // namespace core
