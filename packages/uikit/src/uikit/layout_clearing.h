#pragma once
// Emptying a layout that a page fills again on each render.
#include <QLayout>
#include <QWidget>

namespace uikit {

// Takes every item out of `layout`, nested layouts too; each widget leaves the page at once (a
// signal of it may still be running) and is deleted later.
inline void clearLayoutDeferred(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayoutDeferred(inner);
        }
        delete item;
    }
}

}  // namespace uikit
