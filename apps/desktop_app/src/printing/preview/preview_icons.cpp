/*
 * Builds icons as pixmaps at pixel ratios 1 and 2, each paired with a faded copy for the disabled
 * state. Each icon function hands `iconOf` a way to make the picture for one ratio. The shapes
 * drawn here go through `drawn`, which prepares canvas and pen, while kit icons bring their own
 * pixmap.
 */
#include "printing/preview/preview_icons.h"

#include <QPainter>
#include <QPixmap>

#include <functional>

namespace printing {

namespace {

using Draw = std::function<void(QPainter&, double size)>;

QPixmap drawn(const Draw& draw, QColor colour, int size, qreal ratio) {
    // Size 24 at ratio 2 gives 48 by 48 pixels. With the ratio set before the painter opens,
    // shapes still use coordinates from 0 to 24.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is a twelfth of the size, 2 at size 24; below size 18 the floor of 1.5 takes
    // over.
    QPen pen(colour, qMax(1.5, size / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    draw(p, size);
    return pixmap;
}

QPixmap faded(const QPixmap& source) {
    QPixmap out(source.size());
    // The copy needs the source's ratio, or a 2x picture would fill only its top left quarter.
    out.setDevicePixelRatio(source.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setOpacity(0.35);
    p.drawPixmap(0, 0, source);
    return out;
}

QIcon iconOf(const std::function<QPixmap(qreal)>& make) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap normal = make(ratio);
        icon.addPixmap(normal, QIcon::Normal);
        icon.addPixmap(faded(normal), QIcon::Disabled);
    }
    return icon;
}

}  // namespace

QIcon shareIcon(QColor colour, int size) {
    const Draw draw = [colour](QPainter& p, double s) {
        const QPointF a(s * 0.72, s * 0.22), b(s * 0.28, s * 0.5), c(s * 0.72, s * 0.78);
        p.drawLine(a, b);
        p.drawLine(b, c);
        // The dots come after the lines so that they cover the line ends.
        p.setBrush(colour);
        for (const QPointF& at : {a, b, c}) p.drawEllipse(at, s * 0.11, s * 0.11);
    };
    return iconOf([&](qreal ratio) { return drawn(draw, colour, size, ratio); });
}

QIcon fitIcon(QColor colour, int size) {
    const Draw draw = [](QPainter& p, double s) {
        const double lo = s * 0.2, hi = s * 0.8, arm = s * 0.22;
        for (const double x : {lo, hi})
            for (const double y : {lo, hi}) {
                // Arms point inward: at size 24 one runs from 4.8 to 10.08, its opposite from 19.2
                // to 13.92. `x` is a copy of `lo` or `hi`, so the exact comparison holds.
                const double dx = x == lo ? arm : -arm;
                const double dy = y == lo ? arm : -arm;
                p.drawLine(QPointF(x, y), QPointF(x + dx, y));
                p.drawLine(QPointF(x, y), QPointF(x, y + dy));
            }
    };
    return iconOf([&](qreal ratio) { return drawn(draw, colour, size, ratio); });
}

QIcon dimmableKitIcon(uikit::KitIcon icon, QColor colour, int size) {
    return iconOf([&](qreal ratio) { return uikit::kitPixmap(icon, colour, size, ratio); });
}

}  // namespace printing
