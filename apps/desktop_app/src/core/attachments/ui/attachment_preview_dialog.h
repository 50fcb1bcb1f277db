#pragma once
// The attachment preview: one attached file (a picture, or a PDF by its ".pdf" name in any
// case) over the whole window, with zoom for pictures, sharing of the file and a close button.
// The file is read and decoded beside the window's thread.
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>

#include "uikit/form_views.h"

class QPdfDocument;
class QPdfView;
class QStackedLayout;
class QToolButton;

namespace core {

class ShareService;

// Zoom factors of the picture view.
inline constexpr double kMinAttachmentZoom = 0.5;
inline constexpr double kMaxAttachmentZoom = 5.0;
inline constexpr double kAttachmentZoomStep = 1.25;
double clampAttachmentZoom(double zoom);

// A PDF when the extension, in any case, is ".pdf".
bool isPdfAttachmentPath(const QString& path);

// The picture fitted (contain) into the view, scaled from its top left by the zoom factor and
// moved by dragging. A double click, the wheel and the dialog's buttons change the zoom.
class ZoomableImageView : public QWidget {
    Q_OBJECT
public:
    explicit ZoomableImageView(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    // Sets the zoom to `zoom` clamped to 0.5 to 5.0, the picture back at its fitted place.
    void applyScale(double zoom);
    double scale() const { return scale_; }
    // Where the picture is drawn now, in the view's coordinates.
    QRectF imageRect() const;

signals:
    void scaleChanged(double scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QRectF fittedRect() const;
    QPixmap pixmap_;
    double scale_ = 1.0;
    QPointF pan_;
    std::optional<QPointF> dragFrom_;
};

class AttachmentPreviewDialog : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, error, pdf, image, undecodable };

    // Covers `window` (a top-level widget) and starts reading the file.
    AttachmentPreviewDialog(QString filePath, ShareService& share, QWidget* window);
    const QString& filePath() const { return filePath_; }
    Body body() const { return body_; }
    double scale() const;

    void zoomIn();
    void zoomOut();
    void fit();
    void share();
    void closeDialog();

    ZoomableImageView* imageView() const { return image_; }
    QPdfView* pdfView() const { return pdfView_; }
    QToolButton* zoomInButton() const { return zoomIn_; }
    QToolButton* fitButton() const { return fit_; }
    QToolButton* zoomOutButton() const { return zoomOut_; }
    QToolButton* shareButton() const { return share_; }
    QToolButton* closeButton() const { return close_; }

signals:
    void contentShown();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Loaded;
    void present(const Loaded& content);
    void setBody(Body body);

    QString filePath_;
    ShareService& share_service_;
    Body body_ = Body::loading;
    QPixmap backdrop_;
    QStackedLayout* stack_ = nullptr;
    ZoomableImageView* image_ = nullptr;
    QPdfView* pdfView_ = nullptr;
    QPdfDocument* pdf_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* error_ = nullptr;
    QWidget* undecodable_ = nullptr;
    QToolButton* zoomIn_ = nullptr;
    QToolButton* fit_ = nullptr;
    QToolButton* zoomOut_ = nullptr;
    QToolButton* share_ = nullptr;
    QToolButton* close_ = nullptr;
};

// Opens the dialog for the file over the context's window; the desktop's share unless given.
AttachmentPreviewDialog* showAttachmentPreviewDialog(QWidget* context, const QString& filePath,
                                                     ShareService* share = nullptr);

// The kit's attachment row whose "Preview Attachment" opens the dialog on the row's path
// (a callback of the screen's own is kept and runs instead).
uikit::AttachmentPreview* previewedAttachment(uikit::AttachmentPreview::Callbacks callbacks, QWidget* parent);
// A detail screen's preview of a stored record's file: that row on `path`, without pick callbacks.
uikit::AttachmentPreview* attachmentPreviewAction(QWidget* context, const QString& path);

}  // namespace core
