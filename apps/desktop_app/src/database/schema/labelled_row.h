#pragma once
// Reads the columns of a hand-written statement's result row by label, checking each value's
// kind. A value of another kind (or a missing required one) throws RowMappingError whose message
// is the reader's prefix followed by the row's text ("Invalid json: {id: 7, ...}").
#include "database/schema/row_support.h"

#include <QString>

#include <optional>

namespace database {

class LabelledRow {
public:
    LabelledRow(const ResultRow& row, QString failurePrefix) : row_(row), prefix_(std::move(failurePrefix)) {}

    // Absent or null gives none.
    std::optional<QString> text(const char* label) const;
    std::optional<double> number(const char* label) const;  // an integer or a real
    std::optional<qint64> integer(const char* label) const;

    QString requiredText(const char* label) const;
    double requiredNumber(const char* label) const;
    qint64 requiredInteger(const char* label) const;
    // The label must be there (null allowed).
    void requirePresent(const char* label) const;

    QString textOrEmpty(const char* label) const { return text(label).value_or(QString()); }
    double numberOrZero(const char* label) const { return number(label).value_or(0.0); }
    qint64 integerOrZero(const char* label) const { return integer(label).value_or(0); }
    // A yes/no stored as an integer is on only when it is exactly 1.
    bool flag(const char* label) const { return requiredInteger(label) == 1; }

    [[noreturn]] void fail(const QString& why) const;
    // "{label: value, ...}" in column order.
    QString rowText() const;

private:
    const SqlValue* value(const char* label) const;
    const ResultRow& row_;
    QString prefix_;
};

}  // namespace database
