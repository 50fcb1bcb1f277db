#pragma once
// A wrapped line of a record's details that the user can select and copy.
#include "uikit/theme.h"

#include <QLabel>

namespace uikit {

inline QLabel* selectableLine(const QString& text, QWidget* parent, int size = 14, int weight = 400) {
    auto* label = new QLabel(text, parent);
    label->setFont(appFont(size, weight));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace uikit
