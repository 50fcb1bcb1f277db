#pragma once
// Small pictures for the job tests: white RGBA with the given pixels set.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPoint>

#include <initializer_list>

namespace printers_test {

inline QImage whitePicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGBA8888);
    picture.fill(Qt::white);
    return picture;
}

inline QImage picture(int width, int height, std::initializer_list<QPoint> black) {
    QImage p = whitePicture(width, height);
    for (const QPoint& at : black) p.setPixelColor(at, Qt::black);
    return p;
}

inline QImage blackPicture(int width, int height) {
    QImage p(width, height, QImage::Format_RGBA8888);
    p.fill(Qt::black);
    return p;
}

// Hex digits with blanks between groups for reading.
inline QByteArray hex(const char* digits) { return QByteArray::fromHex(QByteArray(digits)); }

inline int occurrences(const QByteArray& haystack, const QByteArray& needle) { return int(haystack.count(needle)); }

}  // namespace printers_test
