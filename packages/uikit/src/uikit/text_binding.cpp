/*
 * Keeps widget texts in step with the application language. Each bind function gives
 * onLanguageChanged the widget and a closure that looks the text up with tr2 and writes it to that
 * widget.
 */
#include "uikit/text_binding.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace uikit {

void bindText(QLabel* label, Tx tx) {
    onLanguageChanged(label, [label, tx] { label->setText(tr2(tx)); });
}
void bindText(QLabel* label, Tx tx, QString tail) {
    onLanguageChanged(label, [label, tx, tail = std::move(tail)] { label->setText(tr2(tx) + tail); });
}
// replace() edits in place, so it works on a copy: "A & B" becomes "A && B", which Qt draws with
// one "&".
QString buttonText(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QLabel* boundLabel(Tx tx, const QString& tail, QWidget* parent) {
    auto* label = new QLabel(parent);
    bindText(label, tx, tail);
    return label;
}

void bindText(QAbstractButton* button, Tx tx) {
    onLanguageChanged(button, [button, tx] { button->setText(buttonText(tr2(tx))); });
}
void bindPlaceholder(QLineEdit* edit, Tx tx) {
    onLanguageChanged(edit, [edit, tx] { edit->setPlaceholderText(tr2(tx)); });
}
void bindToolTip(QWidget* widget, Tx tx) {
    onLanguageChanged(widget, [widget, tx] { widget->setToolTip(tr2(tx)); });
}

}  // namespace uikit
