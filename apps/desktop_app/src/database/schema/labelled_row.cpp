/*
 * Reads one result row by label with a check of each value's kind. The optional readers go through
 * value, which turns both an absent label and a null into nullptr; the required readers call them
 * and refuse an empty answer. Refusals end in fail, which throws with the prefix and the whole
 * row's text.
 */
#include "database/schema/labelled_row.h"

#include <QStringList>

namespace database {

const SqlValue* LabelledRow::value(const char* label) const {
    const SqlValue* found = row_.find(QString::fromLatin1(label));
    return found && !found->isNull() ? found : nullptr;
}

std::optional<QString> LabelledRow::text(const char* label) const {
    const SqlValue* v = value(label);
    if (!v) return std::nullopt;
    if (v->kind() != SqlValue::Kind::Text) fail(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(label)));
    return v->toText();
}

std::optional<double> LabelledRow::number(const char* label) const {
    const SqlValue* v = value(label);
    if (!v) return std::nullopt;
    if (v->kind() == SqlValue::Kind::Integer) return double(v->toInteger());
    if (v->kind() == SqlValue::Kind::Real) return v->toReal();
    // No return follows because fail always throws.
    fail(QStringLiteral("\"%1\" is not a number").arg(QLatin1String(label)));
}

std::optional<qint64> LabelledRow::integer(const char* label) const {
    const SqlValue* v = value(label);
    if (!v) return std::nullopt;
    // A real is refused even when whole, such as 3.0; number accepts both kinds.
    if (v->kind() != SqlValue::Kind::Integer)
        fail(QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(label)));
    return v->toInteger();
}

QString LabelledRow::requiredText(const char* label) const {
    // A wrong kind has already thrown inside text, so the refusal below means absent or null. An
    // empty text passes.
    if (auto t = text(label)) return *t;
    fail(QStringLiteral("\"%1\" is required").arg(QLatin1String(label)));
}

double LabelledRow::requiredNumber(const char* label) const {
    if (auto n = number(label)) return *n;
    fail(QStringLiteral("\"%1\" is required").arg(QLatin1String(label)));
}

qint64 LabelledRow::requiredInteger(const char* label) const {
    if (auto n = integer(label)) return *n;
    fail(QStringLiteral("\"%1\" is required").arg(QLatin1String(label)));
}

void LabelledRow::requirePresent(const char* label) const {
    // Asks the row itself, since value would also answer nullptr for a null that is present.
    if (!row_.find(QString::fromLatin1(label))) fail(QStringLiteral("\"%1\" is missing").arg(QLatin1String(label)));
}

QString LabelledRow::rowText() const {
    QStringList parts;
    const QStringList& labels = row_.labels().labels();
    // Labels and values are paired by position, so there must be at least as many labels as
    // values.
    for (size_t i = 0; i < row_.values().size(); ++i)
        parts << labels.at(qsizetype(i)) + QStringLiteral(": ") + row_.values()[i].debugText();
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

void LabelledRow::fail(const QString& why) const {
    throw RowMappingError(prefix_ + rowText() + QStringLiteral(", error: ") + why);
}

}  // namespace database
