#pragma once
// The check a row passes before it is written, column by column in column order.
#include "core/foundation/errors.h"
#include "database/schema/column_map.h"
#include "database/schema/schema_model.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace database {

inline const QString kNotNullableMessage =
    QStringLiteral("This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.");
inline const QString kRequiredMessage = QStringLiteral("This value was required, but isn't present");

struct VerificationFailure {
    QString field;  // row field name
    QString message;
    friend bool operator==(const VerificationFailure&, const VerificationFailure&) = default;
};

// Failures in column order; empty when the row may be written.
using VerificationReport = std::vector<VerificationFailure>;

// A row refused by the integrity check. Nothing of its write (or its batch) is written.
class InvalidDataException : public core::AppException {
public:
    InvalidDataException(const QString& rowText, const VerificationReport& report);
    QString typeName() const override { return QStringLiteral("InvalidDataException"); }
    QString text() const override { return QStringLiteral("InvalidDataException: ") + message(); }
    const VerificationReport& report() const { return report_; }

private:
    VerificationReport report_;
};

inline const QString kFieldIsEmptyMessage = QStringLiteral("Field is empty");
// Refuses a model's row the way the database refuses rows: InvalidDataException with
// "Field is empty" for the first of the named texts that is empty.
void requireNonEmptyFields(const QString& rowText,
                           std::initializer_list<std::pair<const char*, const QString*>> fields);
// The same with the row's text made only for a refusal: every voucher line passes here on its way
// to the database.
void requireNonEmptyFields(const std::function<QString()>& rowText,
                           std::initializer_list<std::pair<const char*, const QString*>> fields);

// A value whose kind the column cannot hold (text in an integer column, 2 in a boolean).
// A programming error: raised at once, before any report is made.
class ColumnTypeError : public core::AppException {
public:
    ColumnTypeError(const TableDef& table, const ColumnDef& column, const SqlValue& value);
    // A column map that names a column the table does not have.
    ColumnTypeError(const TableDef& table, const QString& columnName);
    QString typeName() const override { return QStringLiteral("ColumnTypeError"); }
    QString text() const override { return QStringLiteral("ColumnTypeError: ") + message(); }
};

// "Sorry, <row> cannot be used for that because: \n• field: message\n..."
QString invalidDataMessage(const QString& rowText, const VerificationReport& report);

// The check itself. A value of the wrong kind, or an entry naming no column of the table,
// throws ColumnTypeError.
VerificationReport validateIntegrity(const TableDef& table, const ColumnMap& columns, bool isInserting = false);

// Runs the check and throws InvalidDataException when it fails.
void ensureIntegrity(const TableDef& table, const ColumnMap& columns, bool isInserting, const QString& rowText);
// The same with the row's text made only for a refusal: every voucher line is checked on its
// way to the database, and its text is long.
void ensureIntegrity(const TableDef& table, const ColumnMap& columns, bool isInserting,
                     const std::function<QString()>& rowText);

// Whether a value fits a column's type (null always fits; nullability is the check's work).
bool valueFitsColumn(const ColumnDef& column, const SqlValue& value);

// Text form of a column map as a row of the table: "RowClass(field: value, ...)", every
// column in column order, absent ones as null, secrets masked.
QString rowTextOf(const TableDef& table, const ColumnMap& columns);

}  // namespace database
