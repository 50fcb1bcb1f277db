#pragma once
// The endless bar an entry shows while it reads or saves.
#include <QProgressBar>

namespace vouchers::entry {

// An endless busy bar without its percentage, named `objectName`, made in `parent`.
inline QProgressBar* busyBar(QWidget* parent, const QString& objectName) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    return bar;
}

}  // namespace vouchers::entry
