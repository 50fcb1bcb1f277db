#include "uikit/theme.h"

#include <QLabel>

#ifdef SHOP_PAGE
#endif

// Selectors and object names are not colours; an empty QColor is none.
void paint(QLabel* label) {
    label->setObjectName("dropdownPanel");
    label->setStyleSheet(QStringLiteral("#dropdownPanel { color: %1; }").arg(uikit::colors::primary.name()));
    label->setProperty("colour", QColor());
}
