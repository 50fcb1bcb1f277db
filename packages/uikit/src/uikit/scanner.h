#pragma once
// The barcode scanner dialog over a scanner source (a camera component reports captures;
// none is built into the kit yet), and the sold-line tile of the return pickers.
#include <QObject>
#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "uikit/dialogs.h"

namespace uikit {

// Reports captures, each with the values of the barcodes it found.
class BarcodeScanner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void captured(const QStringList& barcodeValues);
};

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
