#pragma once
// The kit's small line icons, painted so that they need no image files and take any colour.
#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace uikit {

enum class KitIcon {
    search,
    calendar,
    clock,
    plus,
    minus,
    arrowDown,
    arrowUp,
    arrowBack,
    eye,
    eyeOff,
    check,
    close,
    filter,
    editOff,
    attachFile,
    preview,
    removeCircle,
    edit,
    deleteOutline,
    print,
    view,
    message,
    payments,
    undo,
    alarmAdd,
    swap,
    pdf,
    noteOutline,
    noteFilled,
    moreVert,
    image,
    share,  // three linked dots
    fit,    // four corners of a frame
    playlistCheck,
    doubleArrow,
    home,
    addToCart,  // a cart with a plus over it
};

QPixmap kitPixmap(KitIcon icon, QColor color, int size, qreal devicePixelRatio = 1.0);
QIcon kitIcon(KitIcon icon, QColor color, int size = 24);

}  // namespace uikit
