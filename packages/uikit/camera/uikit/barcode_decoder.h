#pragma once
// Reading barcodes out of camera frames (ZXing-cpp). Pure functions: they run on a worker.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QStringList>

namespace uikit {

// The values of the barcodes found in the picture (EAN, UPC, Code 128 and the other linear
// codes, and QR), in the order the reader finds them; empty when none is readable.
QStringList decodeBarcodes(const QImage& picture);

// The part of a frame that lies under the scan window (a rectangle of the view) when the frame
// is drawn over `view` filling it (scaled to cover, centred, the overflow cut). The whole frame
// when the view or the window is empty.
QRect scanWindowInFrame(QSize frame, QSize view, QRect window);

}  // namespace uikit
