#pragma once
// The icons the kit does not draw: sharing and fitting to the view. Every icon here also has a
// dimmed form for its disabled buttons.
#include <QColor>
#include <QIcon>

#include "uikit/icons.h"

namespace printing {

// Three linked dots.
QIcon shareIcon(QColor colour, int size = 24);
// Four corners of a frame.
QIcon fitIcon(QColor colour, int size = 24);
// A kit icon whose disabled form is drawn at a third of its opacity.
QIcon dimmableKitIcon(uikit::KitIcon icon, QColor colour, int size = 24);

}  // namespace printing
