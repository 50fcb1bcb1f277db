#pragma once
// Kit icons with a dimmed form for their disabled buttons.
#include <QColor>
#include <QIcon>

#include "uikit/icons.h"

namespace core {

// A kit icon whose disabled form is drawn at a third of its opacity.
QIcon dimmableKitIcon(uikit::KitIcon icon, QColor colour, int size = 24);

}  // namespace core
