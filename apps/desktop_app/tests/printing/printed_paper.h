#pragma once
// A roll job's paper read back as a person reads it: whether a text picture is printed on it.
#include <QImage>
#include <QPainter>
#include <QPoint>

#include <vector>

namespace printing_test {

// The dots of a text picture as the receipt job prints it: grey below the middle on white.
inline QImage printedDots(const QImage& picture) {
    QImage onWhite(picture.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    {
        QPainter painter(&onWhite);
        painter.drawImage(0, 0, picture);
    }
    QImage dots(picture.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < onWhite.height(); ++y)
        for (int x = 0; x < onWhite.width(); ++x)
            dots.setPixel(x, y, qGray(onWhite.pixel(x, y)) < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return dots;
}

// Whether the paper shows the text picture somewhere. A text lies on the roll between whole
// dots, so its edges may move by a dot: a dot of either picture counts as matched when the other
// has one within a dot of it, and at most a tenth of the picture's dots may miss.
inline bool paperShows(const QImage& paper, const QImage& text) {
    const QImage t = printedDots(text);
    auto inkedAt = [](const QImage& image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128;
    };
    auto near = [&](const QImage& image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inkedAt(image, x + dx, y + dy)) return true;
        return false;
    };
    std::vector<QPoint> inked;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            if (inkedAt(t, x, y)) inked.push_back({x, y});
    if (inked.empty()) return false;
    const int allowed = int(inked.size()) / 10;
    for (int oy = -1; oy + t.height() <= paper.height() + 1; ++oy) {
        for (int ox = -1; ox + t.width() <= paper.width() + 1; ++ox) {
            if (!near(paper, ox + inked[0].x(), oy + inked[0].y())) continue;
            int misses = 0;
            for (std::size_t i = 0; i < inked.size() && misses <= allowed; ++i)
                misses += near(paper, ox + inked[i].x(), oy + inked[i].y()) ? 0 : 1;
            for (int y = 0; y < t.height() && misses <= allowed; ++y)
                for (int x = 0; x < t.width() && misses <= allowed; ++x)
                    if (inkedAt(paper, ox + x, oy + y) && !near(t, x, y)) ++misses;
            if (misses <= allowed) return true;
        }
    }
    return false;
}

}  // namespace printing_test
