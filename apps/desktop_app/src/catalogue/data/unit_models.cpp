/*
 * Turns units and unit conversions into table rows, rebuilds conversions from rows, and writes the
 * texts that show them. The row builders throw when a required text is empty, so a caller gets a
 * complete row or none. A conversion's two Unit records are not read from its own row: the caller
 * supplies them, and the JSON and the conversion text then use them. The number helpers spell NaN
 * and infinities out themselves, so these do not depend on Qt's spelling.
 */
#include "catalogue/data/unit_models.h"

#include "catalogue/data/record_rows.h"
#include "database/schema/integrity.h"
#include "database/schema/model_fields.h"
#include "uikit/shared_routines.h"

#include <QLocale>

#include <cmath>

namespace catalogue {

database::UnitTableData unitToTableData(const Unit& u) {
    database::UnitTableData row({
        ROW_STAMP(u),
        ROW_COPIED(u, isGlobal, name, shortName),
    });
    database::requireNonEmptyFields(row.toString(),
                                    {RECORD_REQUIRED_TEXT_ENTRIES(u, id, name, shortName), RECORD_REQUIRED_CREATOR(u)});
    return row;
}

database::UnitConversionTableData unitConversionToTableData(const UnitConversion& c) {
    database::UnitConversionTableData row({
        ROW_STAMP(c),
        ROW_COPIED(c, isGlobal, primaryUnitId, conversionUnitId, conversionRate),
    });
    // Only texts are checked here; the rate passes through as it is, zero included.
    database::requireNonEmptyFields(
        row.toString(),
        {RECORD_REQUIRED_TEXT_ENTRIES(c, id, primaryUnitId, conversionUnitId), RECORD_REQUIRED_CREATOR(c)});
    return row;
}

// The field table (named apart from the other model files of a unity build).
namespace unit_fields {

using UnitConversionRow = database::UnitConversionTableData;
// The last two entries embed whole units by way of unitToJson, under keys of their own beside the
// stored ids.
constexpr auto conversion = std::tuple{
    MODEL_STORED(UnitConversion, id, primaryUnitId, conversionUnitId, conversionRate, isGlobal, businessId),
    MODEL_STAMP_STORED(UnitConversion, createdBy, updatedBy, createdAt, updatedAt),
    database::fields::record("primaryUnit", &UnitConversion::primaryUnit, unitToJson),
    database::fields::record("secondaryUnit", &UnitConversion::secondaryUnit, unitToJson),
};

}  // namespace unit_fields

UnitConversion unitConversionFromTableData(const database::UnitConversionTableData& row,
                                           std::optional<Unit> primaryUnit, std::optional<Unit> secondaryUnit) {
    UnitConversion conversion = fromRow<UnitConversion>(row, unit_fields::conversion);
    // Set after fromRow, which has only the conversion's row to work from. Without the arguments
    // both units stay unset, and unitConversionText then shows them as "N/A".
    conversion.primaryUnit = std::move(primaryUnit);
    conversion.secondaryUnit = std::move(secondaryUnit);
    return conversion;
}

nlohmann::ordered_json unitConversionToJson(const UnitConversion& conversion) {
    return toJson(conversion, unit_fields::conversion);
}

namespace {

QString fixedTwo(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return QString::number(value, 'f', 2);
}

}  // namespace

// With base "Box", a unit "Piece" at rate 12 reads "Box = 12.00 Piece". With base "Piece", a unit
// "Box" at rate 0.25 is turned round, 1 / 0.25, and reads "Box = 4.00 Piece".
QString unitConversionLabel(const Unit& unit, const QString& baseUnitId, const std::optional<QString>& baseUnitName) {
    if (unit.id == baseUnitId || !baseUnitName) return unit.name;
    const double rate = unit.conversionRate;
    // NaN fails every comparison, so it is named here to keep it out of the division below. A rate
    // of 0 does reach the division and shows as "Infinity".
    if (std::isnan(rate) || rate >= 1)
        return *baseUnitName + QStringLiteral(" = ") + fixedTwo(rate) + QStringLiteral(" ") + unit.name;
    return unit.name + QStringLiteral(" = ") + fixedTwo(1.0 / rate) + QStringLiteral(" ") + *baseUnitName;
}

QString shortestNumberText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Zero has to be handled before the magnitude test, which would otherwise put it in exponent
    // form. The sign bit is needed because -0.0 equals 0.0.
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    const double magnitude = std::fabs(value);
    // Examples: 0.00000015 becomes "1.5e-7" and 10^21 becomes "1e+21", while 0.000001 itself still
    // takes the plain form.
    if (magnitude < 1e-6 || magnitude >= 1e21) {
        // Qt writes "1e-07"; the exponent is written without padding and with its sign.
        QString text = QString::number(value, 'e', QLocale::FloatingPointShortest);
        const qsizetype e = text.indexOf(QLatin1Char('e'));
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        QChar sign = QLatin1Char('+');
        // The sign is taken off first so that the zeros after it can be stripped: "-07" becomes
        // "-" and "7". The loop below keeps the last digit, so an exponent is never left empty.
        if (exponent.startsWith(QLatin1Char('-')) || exponent.startsWith(QLatin1Char('+'))) {
            sign = exponent.front();
            exponent.remove(0, 1);
        }
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0'))) exponent.remove(0, 1);
        return mantissa + QLatin1Char('e') + sign + exponent;
    }
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // The shortest form of 12 is "12", which becomes "12.0"; 2.5 already has its point and stays.
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

QString unitConversionText(const UnitConversion& c) {
    const auto nameOf = [](const std::optional<Unit>& unit) {
        // An unset unit is passed on as nullopt, so textOrNA decides the wording for missing names
        // in one place.
        return uikit::textOrNA(unit ? std::optional<QString>(unit->name) : std::nullopt);
    };
    return QStringLiteral("1 ") + nameOf(c.primaryUnit) + QStringLiteral(" = ") + shortestNumberText(c.conversionRate) +
           QStringLiteral(" ") + nameOf(c.secondaryUnit);
}

}  // namespace catalogue
