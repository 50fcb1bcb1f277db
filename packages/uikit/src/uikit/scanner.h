#pragma once
// The barcode scanner dialog over a scanner source (the camera component of uikit/camera
// reports captures), and the sold-line tile of the return pickers.
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "uikit/dialogs.h"

namespace uikit {

// Why a camera gives no picture.
enum class CameraProblem { noCamera, refused, lost };

// Reports captures, each with the values of the barcodes it found, the live picture to show,
// and a camera that cannot be used.
class BarcodeScanner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The dialog starts the scanner when it opens and stops it when it closes.
    virtual void start() {}
    virtual void stop() {}
    // The scan window: a rectangle of `view`, the picture drawn covering it.
    virtual void setScanArea(QSize view, QRect window) {
        Q_UNUSED(view);
        Q_UNUSED(window);
    }

signals:
    void captured(const QStringList& barcodeValues);
    void previewed(const QImage& frame);
    void problem(uikit::CameraProblem problem);
};

// The live picture, drawn covering the widget (centred, the overflow cut), as the scan window's
// crop (scanWindowInFrame) assumes.
class CameraPreview : public QWidget {
public:
    explicit CameraPreview(QWidget* parent = nullptr);
    void showFrame(const QImage& frame);
    const QImage& frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
};

// The message the scanner and the camera dialogs show for a problem, in the current language.
QString cameraProblemText(CameraProblem problem);

// A full-window dialog with the 250 × 250 scan frame and a close button. The first
// capture with at least one barcode closes it with that barcode's value; the close button
// gives nothing.
ModalOverlay* showBarcodeScannerDialog(QWidget* context, BarcodeScanner* scanner,
                                       std::function<void(std::optional<QString>)> onResult);

// The picture box (30 × 30, or nothing when pictures are off) and the product name.
QWidget* productImageThumb(bool showImage, const QString& productName, const QString& picturePath,
                           QWidget* parent = nullptr);

struct SaleLineView {
    QString productName;
    QString picturePath;  // empty without a picture
    double unitPrice = 0;
    double quantity = 0;
    QString unitName;
};
QWidget* saleLineTile(const SaleLineView& line, bool showImage, QWidget* parent = nullptr);

// A kit asset as a picture ("assets/images/..." inside the kit's package).
QPixmap uikitAssetImage(const QString& path);

}  // namespace uikit
