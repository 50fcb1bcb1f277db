#pragma once
// Widgets whose texts follow the application language (the widget side of uikit/l10n.h).
#include "uikit/l10n.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

namespace uikit {

// Keeps a widget's text in the current language.
void bindText(QLabel* label, Tx tx);
// The text followed by a fixed tail (": ", "*").
void bindText(QLabel* label, Tx tx, QString tail);
void bindText(QAbstractButton* button, Tx tx);
void bindPlaceholder(QLineEdit* edit, Tx tx);
void bindToolTip(QWidget* widget, Tx tx);

}  // namespace uikit
