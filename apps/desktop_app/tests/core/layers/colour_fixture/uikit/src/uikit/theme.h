#pragma once
// The fixture kit's theme: the one place where colours are written.
#include <QColor>

namespace uikit::colors {
inline const QColor primary{0x38, 0x59, 0xE1};
inline const QString primaryText = "#3859E1";
}  // namespace uikit::colors
