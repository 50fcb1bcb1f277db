/*
 * Decides whether a column map may be written to a table and words the refusal. validateIntegrity
 * first tests the given entries against their columns' types, throwing ColumnTypeError at the
 * first misfit, then walks the table's columns and gathers null and missing values in a report.
 * ensureIntegrity turns a non-empty report into InvalidDataException, whose message
 * invalidDataMessage builds. requireNonEmptyFields ends in the same exception for empty texts,
 * without a table.
 */
#include "database/schema/integrity.h"

#include "core/foundation/secrets.h"
#include "database/schema/text_form.h"

namespace database {
namespace {

// The three-argument arg fills all markers in one pass, so a name that itself holds "%2" is left
// as it is.
QString columnLabel(const TableDef& table, const ColumnDef& column) {
    return QStringLiteral("\"%1\".\"%2\" (field %3)")
        .arg(QString::fromUtf8(table.name), QString::fromUtf8(column.name), QString::fromUtf8(column.fieldName));
}

QString valueDescription(const SqlValue& value) {
    return QStringLiteral("the %1 %2").arg(QString::fromUtf8(sqlValueKindName(value.kind())), valueText(value));
}

}  // namespace

InvalidDataException::InvalidDataException(const QString& rowText, const VerificationReport& report)
    : core::AppException(invalidDataMessage(rowText, report)),
      report_(report) {}

void requireNonEmptyFields(const QString& rowText,
                           std::initializer_list<std::pair<const char*, const QString*>> fields) {
    // The lambda borrows rowText, which is enough because it is called only before this function
    // returns.
    requireNonEmptyFields([&rowText] { return rowText; }, fields);
}

// Stops at the first empty text, so the report holds one failure even when several are empty. The
// text pointers are dereferenced without a test and must not be null.
void requireNonEmptyFields(const std::function<QString()>& rowText,
                           std::initializer_list<std::pair<const char*, const QString*>> fields) {
    for (const auto& [name, text] : fields)
        if (text->isEmpty()) throw InvalidDataException(rowText(), {{QString::fromLatin1(name), kFieldIsEmptyMessage}});
}

ColumnTypeError::ColumnTypeError(const TableDef& table, const ColumnDef& column, const SqlValue& value)
    : core::AppException(QStringLiteral("The value of %1 must be %2, not %3")
                             .arg(columnLabel(table, column),
                                  column.type == ColumnType::Boolean
                                      ? QStringLiteral("a boolean (0 or 1)")
                                      : QStringLiteral("of type ") + QString::fromUtf8(columnTypeName(column.type)),
                                  valueDescription(value))) {}

ColumnTypeError::ColumnTypeError(const TableDef& table, const QString& columnName)
    : core::AppException(
          QStringLiteral("The table \"%1\" has no column \"%2\"").arg(QString::fromUtf8(table.name), columnName)) {}

QString invalidDataMessage(const QString& rowText, const VerificationReport& report) {
    QString message = QStringLiteral("Sorry, ") + rowText + QStringLiteral(" cannot be used for that because: \n");
    for (const auto& failure : report)
        message += QStringLiteral("• ") + failure.field + QStringLiteral(": ") + failure.message + u'\n';
    return message;
}

// A real never fits an integer column, even 3.0, and a boolean value fits only a boolean column.
// Integer 5 fits an integer or a real column but not a text or a boolean one.
bool valueFitsColumn(const ColumnDef& column, const SqlValue& value) {
    switch (value.kind()) {
        case SqlValue::Kind::Null:
            return true;
        case SqlValue::Kind::Text:
            return column.type == ColumnType::Text;
        case SqlValue::Kind::Real:
            return column.type == ColumnType::Real;
        case SqlValue::Kind::Boolean:
            return column.type == ColumnType::Boolean;
        case SqlValue::Kind::Integer:
            break;
    }
    // Integers also fill real columns; a boolean column takes only 0 and 1.
    if (column.type == ColumnType::Boolean) return value.toInteger() == 0 || value.toInteger() == 1;
    return column.type == ColumnType::Integer || column.type == ColumnType::Real;
}

VerificationReport validateIntegrity(const TableDef& table, const ColumnMap& columns, bool isInserting) {
    // Comes before the report, so a misfit throws even when required columns are also missing. A
    // "rowid" entry that is not an integer gets no exemption and is looked up like any other name.
    for (const auto& [name, value] : columns) {
        // A companion's row id is no column; the writer uses it as the SQLite row id.
        if (name == u"rowid" && value.kind() == SqlValue::Kind::Integer) continue;
        // Held in a local because the string_view below only points at these bytes, which must
        // live through the lookup.
        const QByteArray utf8 = name.toUtf8();
        const ColumnDef* column = table.column(std::string_view(utf8.constData(), size_t(utf8.size())));
        if (!column) throw ColumnTypeError(table, name);
        if (!valueFitsColumn(*column, value)) throw ColumnTypeError(table, *column, value);
    }
    VerificationReport report;
    // Walks the table, not the map, so failures follow column order whatever the order of
    // insertion. On an insert, a null in a non-nullable first column and an absent required second
    // one give two failures, in that order.
    for (const auto& column : table.columns) {
        const SqlValue* value = columns.find(QString::fromUtf8(column.name));
        if (value) {
            if (value->isNull() && !column.nullable)
                report.push_back({QString::fromUtf8(column.fieldName), kNotNullableMessage});
        } else if (isInserting && column.required()) {
            // Absence counts only on an insert; an update may name just the columns it changes,
            // yet a null it gives to a non-nullable column is still reported.
            report.push_back({QString::fromUtf8(column.fieldName), kRequiredMessage});
        }
    }
    return report;
}

void ensureIntegrity(const TableDef& table, const ColumnMap& columns, bool isInserting, const QString& rowText) {
    ensureIntegrity(table, columns, isInserting, [&rowText] { return rowText; });
}

void ensureIntegrity(const TableDef& table, const ColumnMap& columns, bool isInserting,
                     const std::function<QString()>& rowText) {
    const auto report = validateIntegrity(table, columns, isInserting);
    if (!report.empty()) throw InvalidDataException(rowText(), report);
}

QString rowTextOf(const TableDef& table, const ColumnMap& columns) {
    QString text = QString::fromUtf8(table.rowClass) + u'(';
    bool first = true;
    for (const auto& column : table.columns) {
        if (!first) text += QStringLiteral(", ");
        first = false;
        const SqlValue* value = columns.find(QString::fromUtf8(column.name));
        text += QString::fromUtf8(column.fieldName) + QStringLiteral(": ");
        // The null test comes before the mask, so an absent or null secret reads as null and only
        // a present one is masked.
        if (!value || value->isNull())
            text += QStringLiteral("null");
        else
            text += column.secret ? core::kSecretMask : valueText(*value);
    }
    return text + u')';
}

}  // namespace database
