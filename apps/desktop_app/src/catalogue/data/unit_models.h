#pragma once
// Unit conversions (one primary unit equals a rate of conversion units), the rows of units and
// conversions, and the texts that name a unit relative to a base unit and state a conversion.
#include "catalogue/data/record_stamps.h"
#include "catalogue/data/catalogue_models.h"
#include "database/generated/rows.h"

#include <nlohmann/json.hpp>
#include <QString>

#include <optional>

namespace catalogue {

struct UnitConversion {
    QString id;
    QString primaryUnitId;
    QString conversionUnitId;
    // One primary unit equals this many conversion units.
    double conversionRate = 0;
    bool isGlobal = false;
    std::optional<QString> businessId{};
    database::RecordStamp stamp{};
    std::optional<Unit> primaryUnit{};
    std::optional<Unit> secondaryUnit{};
    bool operator==(const UnitConversion&) const = default;
};

// Throw the database layer's "Field is empty" when id, name, short name or creator is empty.
database::UnitTableData unitToTableData(const Unit& unit);
// Throws "Field is empty" when id, either unit id or the creator is empty.
database::UnitConversionTableData unitConversionToTableData(const UnitConversion& conversion);
UnitConversion unitConversionFromTableData(const database::UnitConversionTableData& row,
                                           std::optional<Unit> primaryUnit = std::nullopt,
                                           std::optional<Unit> secondaryUnit = std::nullopt);

nlohmann::ordered_json unitConversionToJson(const UnitConversion& conversion);

// The unit's name relative to the base: the name itself for the base (or without a base name),
// else "<base> = <rate> <unit>" for a rate of at least 1 and "<unit> = <1/rate> <base>" below
// it, the number with two decimals.
QString unitConversionLabel(const Unit& unit, const QString& baseUnitId, const std::optional<QString>& baseUnitName);

// "1 <primary> = <rate> <secondary>", the rate in its shortest exact form (12 as 12.0); a
// missing or unnamed unit reads "N/A".
QString unitConversionText(const UnitConversion& conversion);
// The shortest decimal that reads back as the same number, whole numbers with ".0", exponent
// form below 0.000001 and from 10^21 up.
QString shortestNumberText(double value);

}  // namespace catalogue
