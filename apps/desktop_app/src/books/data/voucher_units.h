#pragma once
// A voucher line's unit and its rate to the product's own unit. Where a unit pair is converted
// both ways (a row A->B and a row B->A), every reader takes the same one row: the joined reads of
// the voucher kinds through oneUnitConversionJoin, the quantity sums through unitRateSql, and
// each rate goes through the one rate function below.
#include <QString>

#include <cmath>
#include <optional>

namespace books {

// A usable rate: itself when a finite number above 0, else 1 (the product's own unit).
inline double usableRate(double rate) { return std::isfinite(rate) && rate > 0 ? rate : 1.0; }

// The unit's conversion rate (how many of it make one unit of the product's unit); 1 for none.
template <class Unit>
double conversionRateOf(const Unit& unit) {
    return usableRate(unit.conversionRate);
}

template <class Unit>
double conversionRateOf(const std::optional<Unit>& unit) {
    return unit ? conversionRateOf(*unit) : 1.0;
}

// The rate of a line's unit to its product's unit through one conversion row (its primary unit
// and its rate): 1 for the same unit or an unusable rate; the row's rate when it converts from
// the product's unit, else its inverse.
double rateThroughConversion(const QString& lineUnitId, const QString& productUnitId, const QString& primaryUnitId,
                             double conversionRate);

// SQL: the conversion row `alias` links the units unitA and unitB (SQL expressions), either way.
QString linksUnitPairSql(const QString& alias, const QString& unitA, const QString& unitB);

// SQL: `selected` of the one conversion row (alias "c") between the units lineUnit and
// productUnit (SQL expressions), in either direction: of the rows with a rate above 0, the one
// that converts from the product's unit first, then the lowest id; NULL when none.
QString oneUnitConversionOf(const QString& selected, const QString& lineUnit, const QString& productUnit);

// The LEFT OUTER JOIN of "mst_tbl_unit_conversions" to that one row between the joined
// "mst_tbl_units" (the line's unit) and the joined "products"' unit.
QString oneUnitConversionJoin();

// The LEFT OUTER JOINs of a voucher line's product ("products") and unit ("mst_tbl_units") by the
// "product_id" and "unit_id" of the line table `lineTable`, then the one conversion row between them.
QString lineProductAndUnitJoins(const QString& lineTable);

// SQL: the rate of lineUnit to productUnit (SQL expressions) by rateThroughConversion over that
// one row; 1 without one.
QString unitRateSql(const QString& lineUnit, const QString& productUnit);

}  // namespace books
