/*
 * Gives numbers and SQL values a fixed text form; valueText() hands doubles on to realText(),
 * which picks plain or exponent notation by magnitude and then tidies the result.
 */
#include "database/schema/text_form.h"

#include <charconv>
#include <cmath>

namespace database {

QString realText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Plain digits between 1e-7 and 1e21, exponent form outside, as the JSON numbers of
    // the sync upload read.
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-7 && magnitude < 1e21);
    // Ample room: plain form has at most 21 digits before the point.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (!plain) {
        // "1e-07" -> "1e-7"
        const int e = text.indexOf(u'e');
        // Skips the "e" and its sign; the loop stops before the last digit, so an exponent never
        // ends up empty.
        int digits = e + 2;
        while (digits < text.size() - 1 && text[digits] == u'0') text.remove(digits, 1);
    }
    // Exponent forms stay as they are: 1e21 gives "1e+21", while -0.0 gives "-0.0".
    if (!text.contains(u'.') && !text.contains(u'e')) text += QStringLiteral(".0");
    return text;
}

QString valueText(const SqlValue& value) {
    switch (value.kind()) {
        case SqlValue::Kind::Null:
            return QStringLiteral("null");
        case SqlValue::Kind::Boolean:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case SqlValue::Kind::Integer:
            return QString::number(value.toInteger());
        case SqlValue::Kind::Real:
            return realText(value.toReal());
        case SqlValue::Kind::Text:
            break;
    }
    return value.toText();
}

}  // namespace database
