/*
 * Small text helpers for form fields: a fallback for missing values, select-all, a deferred text
 * change and a first-letter capital.
 */
#include "uikit/shared_routines.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace uikit {

QString textOrNA(const std::optional<QString>& value) {
    if (value && !value->isEmpty()) return *value;
    return QStringLiteral("N/A");
}

void selectAllText(QLineEdit* field) {
    if (!field || field->text().isEmpty()) return;
    field->setSelection(0, field->text().length());
}

// The zero timer fires once control returns to the event loop; a field deleted before then gets no
// text.
void setTextAfterFrame(QLineEdit* field, const QString& text) {
    QPointer<QLineEdit> guard(field);
    QTimer::singleShot(0, field, [guard, text] {
        if (guard) guard->setText(text);
    });
}

QString capitalizeFirst(const QString& text) {
    if (text.isEmpty()) return text;
    return text.left(1).toUpper() + text.mid(1);
}

}  // namespace uikit
