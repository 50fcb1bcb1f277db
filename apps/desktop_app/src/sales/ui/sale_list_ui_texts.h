#pragma once
// Texts and key rules the sale list, the total sale list and the sale details share.
#include "uikit/l10n.h"

#include <QKeyEvent>
#include "sales/ui/sale_list_ui_texts_table.h"

namespace sales::list_ui {

// Arrow keys move the highlight one press at a time: a held key does not repeat.
inline bool swallowHeldArrow(QKeyEvent* key) {
    return key->isAutoRepeat() && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up);
}

}  // namespace sales::list_ui
