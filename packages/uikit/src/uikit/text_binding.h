#pragma once
// Widgets whose texts follow the application language (the widget side of uikit/l10n.h).
#include "uikit/l10n.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

namespace uikit {

// A text for a button as it reads: an "&" in it is drawn, not taken for a shortcut marker.
QString buttonText(const QString& text);

// Keeps a widget's text in the current language (a button's "&" drawn as written).
void bindText(QLabel* label, Tx tx);
// The text followed by a fixed tail (": ", "*").
void bindText(QLabel* label, Tx tx, QString tail);
// A new label of `parent` bound to the text and its tail.
QLabel* boundLabel(Tx tx, const QString& tail, QWidget* parent);
void bindText(QAbstractButton* button, Tx tx);
void bindPlaceholder(QLineEdit* edit, Tx tx);
void bindToolTip(QWidget* widget, Tx tx);

}  // namespace uikit
