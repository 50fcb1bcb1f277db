/*
 * Paints line icons with a single pen and hands them out as pixmaps or as cached QIcons. A request
 * for an icon first looks in a static table keyed by icon, size and colour; on a miss, two pixmaps
 * are painted, for device pixel ratios 1 and 2, and the result is kept. The pixmap step prepares a
 * transparent square and a painter with the pen set and the brush off, and the drawing step relies
 * on that state. Shapes are placed in logical pixels, so one drawing serves both ratios.
 */
#include "uikit/icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace uikit {

namespace {
// Draws `icon` in a square of side `s` with the painter's current pen. It expects the brush to be
// off, and a case that fills a shape turns it off again before it ends. The switch has no default,
// so a new enumerator without a case here leaves the pixmap empty.
void drawIcon(QPainter& p, KitIcon icon, double s) {
    // The margin leaves room for the stroke, half of which falls outside the shape's edge. For s =
    // 24 it is 3.6, so the box runs from 3.6 to 20.4 with its centre at 12, and a pen 2 wide
    // reaches 1 beyond it.
    const double m = s * 0.15;  // margin
    const QRectF box(m, m, s - 2 * m, s - 2 * m);
    const QPointF c = box.center();
    switch (icon) {
        case KitIcon::search: {
            // The lens sits one pixel inside the box's top left. The handle starts 0.7 of the
            // radius away on both axes, about the cosine of 45 degrees, so it begins on the rim
            // and not inside the lens.
            const double r = box.width() * 0.33;
            const QPointF cc(box.left() + r + 1, box.top() + r + 1);
            p.drawEllipse(cc, r, r);
            p.drawLine(cc + QPointF(r * 0.7, r * 0.7), box.bottomRight());
            break;
        }
        case KitIcon::calendar:
            // The sheet starts 10% below the box's top so that the two binding strokes, which run
            // from 0 to 20%, stand out above its edge.
            p.drawRoundedRect(box.adjusted(0, box.height() * 0.1, 0, 0), 2, 2);
            p.drawLine(QPointF(box.left(), box.top() + box.height() * 0.38),
                       QPointF(box.right(), box.top() + box.height() * 0.38));
            p.drawLine(QPointF(box.left() + box.width() * 0.28, box.top()),
                       QPointF(box.left() + box.width() * 0.28, box.top() + box.height() * 0.2));
            p.drawLine(QPointF(box.right() - box.width() * 0.28, box.top()),
                       QPointF(box.right() - box.width() * 0.28, box.top() + box.height() * 0.2));
            break;
        case KitIcon::clock:
            p.drawEllipse(box);
            // The upright hand is 28% of the box long (50% less 22%) and the level one 22%, which
            // tells the two apart.
            p.drawLine(c, QPointF(c.x(), box.top() + box.height() * 0.22));
            p.drawLine(c, QPointF(c.x() + box.width() * 0.22, c.y()));
            break;
        // Draws only the upright stroke and falls through to `minus` for the level one, so these
        // two cases must stay next to each other in this order.
        case KitIcon::plus:
            p.drawLine(QPointF(c.x(), box.top()), QPointF(c.x(), box.bottom()));
            [[fallthrough]];
        case KitIcon::minus:
            p.drawLine(QPointF(box.left(), c.y()), QPointF(box.right(), c.y()));
            break;
        case KitIcon::arrowDown:
            p.drawPolyline(QPolygonF({QPointF(box.left(), box.top() + box.height() * 0.3),
                                      QPointF(c.x(), box.bottom() - box.height() * 0.25),
                                      QPointF(box.right(), box.top() + box.height() * 0.3)}));
            break;
        case KitIcon::doubleArrow:  // two chevrons pointing right
            // Each chevron is 30% of the box wide, so they cover 15% to 45% and 50% to 80% and
            // leave a gap of 5% between them.
            for (const double x : {box.left() + box.width() * 0.15, box.left() + box.width() * 0.5})
                p.drawPolyline(
                    QPolygonF({QPointF(x, box.top() + box.height() * 0.2), QPointF(x + box.width() * 0.3, c.y()),
                               QPointF(x, box.bottom() - box.height() * 0.2)}));
            break;
        case KitIcon::home:  // a roof over a house with a door
            p.drawPolyline(QPolygonF({QPointF(box.left(), c.y()), QPointF(c.x(), box.top()),
                                      QPointF(box.right(), c.y())}));
            // The roof line drops from the top at the centre to half height at the sides, so 15%
            // in from a side it is at 35% of the height. The walls start at 38%, just under it.
            p.drawPolyline(QPolygonF({QPointF(box.left() + box.width() * 0.15, c.y() - box.height() * 0.12),
                                      QPointF(box.left() + box.width() * 0.15, box.bottom()),
                                      QPointF(box.right() - box.width() * 0.15, box.bottom()),
                                      QPointF(box.right() - box.width() * 0.15, c.y() - box.height() * 0.12)}));
            // The door is left open at the bottom because the floor line of the walls closes it.
            p.drawPolyline(QPolygonF({QPointF(c.x() - box.width() * 0.12, box.bottom()),
                                      QPointF(c.x() - box.width() * 0.12, c.y() + box.height() * 0.15),
                                      QPointF(c.x() + box.width() * 0.12, c.y() + box.height() * 0.15),
                                      QPointF(c.x() + box.width() * 0.12, box.bottom())}));
            break;
        case KitIcon::addToCart: {
            const double w = box.width(), h = box.height();
            // One stroke makes the handle, the slanted back, the base at 70% of the height, the
            // front and the rim. The back passes 30% of the height at 18% of the width, so the
            // rim's end at 20% all but meets it.
            p.drawPolyline(QPolygonF({QPointF(box.left(), box.top() + h * 0.2), QPointF(box.left() + w * 0.15, box.top() + h * 0.2),
                                      QPointF(box.left() + w * 0.3, box.top() + h * 0.7),
                                      QPointF(box.right() - w * 0.05, box.top() + h * 0.7),
                                      QPointF(box.right(), box.top() + h * 0.3),
                                      QPointF(box.left() + w * 0.2, box.top() + h * 0.3)}));
            // The wheels' centres are 8% above the box's bottom with a radius of 7%, which keeps
            // their outline just inside the box.
            p.drawEllipse(QPointF(box.left() + w * 0.35, box.bottom() - h * 0.08), w * 0.07, w * 0.07);
            p.drawEllipse(QPointF(box.right() - w * 0.15, box.bottom() - h * 0.08), w * 0.07, w * 0.07);
            // The plus is centred at 60% across and 10% down, clear of the rim at 30%. Its upright
            // stroke begins 5% above the box, which the margin absorbs: at s = 24 that is y =
            // 2.76.
            p.drawLine(QPointF(box.left() + w * 0.6, box.top() - h * 0.05), QPointF(box.left() + w * 0.6, box.top() + h * 0.25));
            p.drawLine(QPointF(box.left() + w * 0.5, box.top() + h * 0.1), QPointF(box.left() + w * 0.7, box.top() + h * 0.1));
            break;
        }
        case KitIcon::arrowUp:
            // The mirror image of `arrowDown`: the same 30% and 25% insets, measured from the
            // opposite edges.
            p.drawPolyline(QPolygonF({QPointF(box.left(), box.bottom() - box.height() * 0.3),
                                      QPointF(c.x(), box.top() + box.height() * 0.25),
                                      QPointF(box.right(), box.bottom() - box.height() * 0.3)}));
            break;
        case KitIcon::arrowBack:
            p.drawLine(QPointF(box.left(), c.y()), QPointF(box.right(), c.y()));
            p.drawPolyline(QPolygonF({QPointF(c.x() - box.width() * 0.05, box.top()), QPointF(box.left(), c.y()),
                                      QPointF(c.x() - box.width() * 0.05, box.bottom())}));
            break;
        case KitIcon::eye:
        case KitIcon::eyeOff:
        case KitIcon::view:
        case KitIcon::preview: {
            QPainterPath eye;
            eye.moveTo(box.left(), c.y());
            // A quadratic curve rises only halfway to its control point. At s = 24 the control
            // point is at y = 1.92 and the ends at 12, so the lid peaks at 6.96, well inside the
            // box although the control point is outside it. The second curve returns to the start
            // and closes the outline.
            eye.quadTo(c.x(), box.top() - box.height() * 0.1, box.right(), c.y());
            eye.quadTo(c.x(), box.bottom() + box.height() * 0.1, box.left(), c.y());
            p.drawPath(eye);
            p.drawEllipse(c, box.width() * 0.14, box.width() * 0.14);
            if (icon == KitIcon::eyeOff) p.drawLine(box.topLeft(), box.bottomRight());
            break;
        }
        case KitIcon::check:
        case KitIcon::playlistCheck:
            p.drawPolyline(QPolygonF({QPointF(box.left(), c.y()),
                                      QPointF(box.left() + box.width() * 0.38, box.bottom() - box.height() * 0.15),
                                      QPointF(box.right(), box.top() + box.height() * 0.15)}));
            break;
        case KitIcon::close:
        case KitIcon::deleteOutline:
            if (icon == KitIcon::deleteOutline) {
                // The bin's body begins at 20% of the height, which leaves a gap under the lid
                // line at 10%. The lid spans the whole box and so overhangs the body by 15% on
                // each side.
                p.drawRect(box.adjusted(box.width() * 0.15, box.height() * 0.2, -box.width() * 0.15, 0));
                p.drawLine(QPointF(box.left(), box.top() + box.height() * 0.1),
                           QPointF(box.right(), box.top() + box.height() * 0.1));
            } else {
                p.drawLine(box.topLeft(), box.bottomRight());
                p.drawLine(box.topRight(), box.bottomLeft());
            }
            break;
        case KitIcon::filter:
            // The funnel narrows to a stem 20% wide at half height. The stem's left side ends 10%
            // higher than its right, which gives a slanted cut, and drawPolygon joins the last
            // point to the first.
            p.drawPolygon(QPolygonF({box.topLeft(), box.topRight(), QPointF(c.x() + box.width() * 0.1, c.y()),
                                     QPointF(c.x() + box.width() * 0.1, box.bottom()),
                                     QPointF(c.x() - box.width() * 0.1, box.bottom() - box.height() * 0.1),
                                     QPointF(c.x() - box.width() * 0.1, c.y())}));
            break;
        case KitIcon::edit:
        case KitIcon::editOff:
            p.drawLine(box.bottomLeft(), box.topRight());
            p.drawLine(QPointF(box.left(), box.bottom()), QPointF(box.left() + box.width() * 0.25, box.bottom()));
            // The strike runs along the other diagonal, so it crosses the pencil stroke instead of
            // covering it.
            if (icon == KitIcon::editOff) p.drawLine(box.topLeft(), box.bottomRight());
            break;
        case KitIcon::attachFile:
            // The corner radius is half the shape's width, so both ends become full half circles.
            p.drawRoundedRect(QRectF(c.x() - box.width() * 0.15, box.top(), box.width() * 0.3, box.height()),
                              box.width() * 0.15, box.width() * 0.15);
            break;
        case KitIcon::removeCircle:
            p.drawEllipse(box);
            p.drawLine(QPointF(box.left() + box.width() * 0.25, c.y()),
                       QPointF(box.right() - box.width() * 0.25, c.y()));
            break;
        case KitIcon::print:
            // The body spans 30% to 75% of the height. The upper sheet ends where the body begins,
            // and the lower one starts at 60% and overlaps it; with the brush off both outlines
            // stay visible.
            p.drawRect(box.adjusted(0, box.height() * 0.3, 0, -box.height() * 0.25));
            p.drawRect(box.adjusted(box.width() * 0.2, 0, -box.width() * 0.2, -box.height() * 0.7));
            p.drawRect(box.adjusted(box.width() * 0.2, box.height() * 0.6, -box.width() * 0.2, 0));
            break;
        case KitIcon::message:
            p.drawRoundedRect(box.adjusted(0, 0, 0, -box.height() * 0.25), 2, 2);
            // The tail starts on the bubble's lower edge, which lies 25% above the box's bottom,
            // so the two insets must change together.
            p.drawLine(QPointF(box.left() + box.width() * 0.2, box.bottom() - box.height() * 0.25),
                       QPointF(box.left() + box.width() * 0.1, box.bottom()));
            break;
        case KitIcon::payments:
            p.drawRect(box.adjusted(0, box.height() * 0.2, 0, -box.height() * 0.2));
            p.drawEllipse(c, box.width() * 0.12, box.width() * 0.12);
            break;
        case KitIcon::undo:
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
            // this is the upper half of the ellipse. It ends at the left at 10% of the width and
            // 60% of the height, exactly where the next line begins.
            p.drawArc(box.adjusted(box.width() * 0.1, box.height() * 0.2, 0, 0), 0, 180 * 16);
            p.drawLine(QPointF(box.left() + box.width() * 0.1, c.y() + box.height() * 0.1),
                       QPointF(box.left(), c.y() - box.height() * 0.1));
            break;
        case KitIcon::alarmAdd:
            p.drawEllipse(box.adjusted(box.width() * 0.05, box.height() * 0.1, -box.width() * 0.05, 0));
            // The clock face is centred at 55% of the height because its top is lowered by 10%.
            // The plus is centred there too: 15% above the box's centre to 25% below it.
            p.drawLine(QPointF(c.x(), c.y() - box.height() * 0.15), QPointF(c.x(), c.y() + box.height() * 0.25));
            p.drawLine(QPointF(c.x() - box.width() * 0.2, c.y() + box.height() * 0.05),
                       QPointF(c.x() + box.width() * 0.2, c.y() + box.height() * 0.05));
            break;
        case KitIcon::swap:
            p.drawLine(QPointF(box.left(), box.top() + box.height() * 0.3),
                       QPointF(box.right(), box.top() + box.height() * 0.3));
            p.drawLine(QPointF(box.left(), box.bottom() - box.height() * 0.3),
                       QPointF(box.right(), box.bottom() - box.height() * 0.3));
            break;
        case KitIcon::pdf:
        case KitIcon::noteOutline:
        case KitIcon::noteFilled:
            // Only the filled note takes a brush, in the pen's colour; the other two share the
            // plain outline.
            if (icon == KitIcon::noteFilled) p.setBrush(p.pen().color());
            p.drawRect(box.adjusted(box.width() * 0.1, 0, -box.width() * 0.1, 0));
            p.setBrush(Qt::NoBrush);
            break;
        case KitIcon::moreVert:
            // The spacing grows with the icon but the dots' radius does not. At s = 24 their
            // centres are at 6.12, 12 and 17.88, and the pen, 2 wide, nearly fills each ring.
            for (int i = -1; i <= 1; ++i) p.drawEllipse(QPointF(c.x(), c.y() + i * box.height() * 0.35), 1.2, 1.2);
            break;
        case KitIcon::image:
            p.drawRect(box);
            p.drawPolyline(QPolygonF({QPointF(box.left(), box.bottom() - box.height() * 0.2),
                                      QPointF(c.x() - box.width() * 0.1, c.y()),
                                      QPointF(box.right(), box.bottom() - box.height() * 0.1)}));
            break;
        case KitIcon::share: {
            // These points are fractions of the whole side, not of the box. A dot's radius is 11%
            // of the side, so at s = 24 the right-hand dots reach 17.28 + 2.64 + 1 = 20.92 with
            // the stroke.
            const QPointF a(s * 0.72, s * 0.22), b(s * 0.28, s * 0.5), e(s * 0.72, s * 0.78);
            p.drawLine(a, b);
            p.drawLine(b, e);
            p.setBrush(p.pen().color());
            for (const QPointF& at : {a, b, e}) p.drawEllipse(at, s * 0.11, s * 0.11);
            p.setBrush(Qt::NoBrush);
            break;
        }
        case KitIcon::fit: {
            const double lo = s * 0.2, hi = s * 0.8, arm = s * 0.22;
            for (const double x : {lo, hi})
                for (const double y : {lo, hi}) {
                    // `x` and `y` are copies of `lo` or `hi`, so comparing them exactly works.
                    // Each arm points inwards: at s = 24 the arms along one side cover 4.8 to
                    // 10.08 and 13.92 to 19.2.
                    const double dx = x == lo ? arm : -arm;
                    const double dy = y == lo ? arm : -arm;
                    p.drawLine(QPointF(x, y), QPointF(x + dx, y));
                    p.drawLine(QPointF(x, y), QPointF(x, y + dy));
                }
            break;
        }
    }
}
}  // namespace

// `size` is the side in logical pixels; the pixmap holds `size` times the ratio in real ones, so
// 24 at ratio 2 gives 48 by 48.
QPixmap kitPixmap(KitIcon icon, QColor color, int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    // Set before the painter opens, so that it draws in logical coordinates and drawIcon needs no
    // scaling of its own.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new QPixmap has undefined contents, so it must be cleared before strokes are laid over it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A twelfth of the side, but at least 1.5 so that small icons stay legible: 24 gives 2, while
    // 16 would give 1.33 and gets 1.5.
    QPen pen(color, qMax(1.5, size / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    drawIcon(p, icon, size);
    return pixmap;
}

QIcon kitIcon(KitIcon icon, QColor color, int size) {
    // Drawn once for each look (a page's buttons ask for the same few on every build); on the
    // window's thread only, as pixmaps are.
    static QHash<quint64, QIcon> drawn;
    // The icon takes the bits from 48 up, the size bits 32 to 47 and the colour with its alpha the
    // low 32. `calendar` (1) at size 24 in opaque black gives 0x00010018ff000000. Only 16 bits of
    // the size are kept, so sizes must stay below 65536 to remain distinct.
    const quint64 key = (quint64(icon) << 48) | (quint64(quint16(size)) << 32) | color.rgba();
    if (const auto found = drawn.constFind(key); found != drawn.constEnd()) return *found;
    QIcon result;
    result.addPixmap(kitPixmap(icon, color, size, 1.0));
    // The second pixmap has the same logical size with twice the detail, so Qt can choose it on a
    // high-density screen instead of enlarging the first.
    result.addPixmap(kitPixmap(icon, color, size, 2.0));
    drawn.insert(key, result);
    return result;
}

}  // namespace uikit
