/*
 * Text fallback and first-letter casing, in which an absent or empty text gives a defined result.
 */
#include "uikit/shared_routines.h"

namespace uikit {

QString textOrNA(const std::optional<QString>& value) {
    if (value && !value->isEmpty()) return *value;
    return QStringLiteral("N/A");
}

QString capitalizeFirst(const QString& text) {
    if (text.isEmpty()) return text;
    return text.left(1).toUpper() + text.mid(1);
}

}  // namespace uikit
