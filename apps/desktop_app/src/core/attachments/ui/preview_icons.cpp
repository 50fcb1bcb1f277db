/*
 * Builds a button icon from a drawing function called at device pixel ratios 1 and 2, pairing each
 * pixmap with a faded copy for the disabled state.
 */
#include "core/attachments/ui/preview_icons.h"

#include <QPainter>
#include <QPixmap>

#include <functional>

namespace core {

namespace {

QPixmap faded(const QPixmap& source) {
    QPixmap out(source.size());
    // Set before painting, so that drawing at 0,0 covers the whole of a ratio 2 pixmap.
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

QIcon dimmableKitIcon(uikit::KitIcon icon, QColor colour, int size) {
    return iconOf([&](qreal ratio) { return uikit::kitPixmap(icon, colour, size, ratio); });
}

}  // namespace core
