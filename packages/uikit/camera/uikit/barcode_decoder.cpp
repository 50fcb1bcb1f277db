#include "uikit/barcode_decoder.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>

namespace uikit {

QStringList decodeBarcodes(const QImage& picture) {
    if (picture.isNull()) return {};
    // One grey byte a pixel: what the reader binarises anyway, and a quarter of the copy.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::LinearCodes | ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    // One symbol: merging several finds of one code trips an assertion of ZXing-cpp 1.4 (an
    // upside-down EAN-13 aborts the process), and the scanner takes the first code anyway.
    hints.setMaxNumberOfSymbols(1);
    QStringList values;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid()) continue;
        const QString value = QString::fromStdString(result.text());
        if (!value.isEmpty()) values << value;
    }
    return values;
}

QRect scanWindowInFrame(QSize frame, QSize view, QRect window) {
    const QRect whole(QPoint(0, 0), frame);
    if (frame.isEmpty() || view.isEmpty() || window.isEmpty()) return whole;
    // The frame covers the view: the larger of the two ratios scales it, the rest is cut evenly.
    const double scale = std::max(double(view.width()) / frame.width(), double(view.height()) / frame.height());
    const double offsetX = (view.width() - frame.width() * scale) / 2;
    const double offsetY = (view.height() - frame.height() * scale) / 2;
    const QRect mapped(QPoint(int(std::lround((window.left() - offsetX) / scale)),
                              int(std::lround((window.top() - offsetY) / scale))),
                       QSize(int(std::lround(window.width() / scale)), int(std::lround(window.height() / scale))));
    const QRect inside = mapped.intersected(whole);
    return inside.isEmpty() ? whole : inside;
}

}  // namespace uikit
