#pragma once
// The keys the entries' dialogs share.
#include <QKeyEvent>

namespace vouchers::entry {

// Escape closes the dialog: the press is taken and `close` called. False for any other key,
// which the dialog hands on to its base.
template <class Close>
bool closeOnEscape(QKeyEvent* event, Close close) {
    if (event->key() != Qt::Key_Escape) return false;
    event->accept();
    close();
    return true;
}

}  // namespace vouchers::entry
