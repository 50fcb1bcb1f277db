#pragma once
// Emptying the rows of a list layout that ends in a stretch and is filled again on each render.
#include <QLayout>
#include <QWidget>

namespace uikit {

// Takes out every item of `layout` but the last (its closing stretch); each row widget leaves the
// page at once (a signal of it may still be running) and is deleted later.
inline void clearRowsBeforeStretch(QLayout* layout) {
    while (layout->count() > 1) {
        QLayoutItem* item = layout->takeAt(0);
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
}

}  // namespace uikit
