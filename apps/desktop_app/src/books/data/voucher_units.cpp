/*
 * Builds the SQL that finds one conversion row between a line's unit and its product's unit, and
 * turns such a row into a rate. The pair test sits inside the one-row subquery, which both the
 * join builders and the rate expression reuse, so joined reads and sums pick the same row. Unit
 * arguments go into the SQL as text, so they must be expressions, not raw values.
 */
#include "books/data/voucher_units.h"

namespace books {

double rateThroughConversion(const QString& lineUnitId, const QString& productUnitId, const QString& primaryUnitId,
                             double conversionRate) {
    // NaN, infinity, zero and negatives all differ from their usableRate, so none of them reaches
    // the division below.
    if (lineUnitId == productUnitId || usableRate(conversionRate) != conversionRate) return 1.0;
    // With a row whose primary unit is U and rate 12, a product kept in U gives 12, and a line in
    // U gives 1/12.
    return primaryUnitId == productUnitId ? conversionRate : 1.0 / conversionRate;
}

QString linksUnitPairSql(const QString& alias, const QString& unitA, const QString& unitB) {
    return QStringLiteral(
               "((\"%1\".\"primary_unit_id\" = %2 AND \"%1\".\"conversion_unit_id\" = %3) OR "
               "(\"%1\".\"primary_unit_id\" = %3 AND \"%1\".\"conversion_unit_id\" = %2))")
        .arg(alias, unitA, unitB);
}

QString oneUnitConversionOf(const QString& selected, const QString& lineUnit, const QString& productUnit) {
    // The comparison sorts as 1 or 0, so DESC puts rows starting from the product's unit first.
    return QStringLiteral(
               "(SELECT %1 FROM \"mst_tbl_unit_conversions\" AS \"c\" WHERE \"c\".\"conversion_rate\" > 0 AND %2 "
               "ORDER BY \"c\".\"primary_unit_id\" = %3 DESC, \"c\".\"id\" LIMIT 1)")
        .arg(selected, linksUnitPairSql(QStringLiteral("c"), productUnit, lineUnit), productUnit);
}

QString oneUnitConversionJoin() {
    // Comparing with a single id keeps a line from being repeated when its pair has several rows;
    // a NULL id matches nothing.
    return QStringLiteral("LEFT OUTER JOIN \"mst_tbl_unit_conversions\" ON \"mst_tbl_unit_conversions\".\"id\" = ") +
           oneUnitConversionOf(QStringLiteral("\"c\".\"id\""), QStringLiteral("\"mst_tbl_units\".\"id\""),
                               QStringLiteral("\"products\".\"unit_id\"")) +
           QStringLiteral(" ");
}

QString lineProductAndUnitJoins(const QString& lineTable) {
    return QStringLiteral(
               "LEFT OUTER JOIN \"products\" ON \"products\".\"id\" = \"%1\".\"product_id\" "
               "LEFT OUTER JOIN \"mst_tbl_units\" ON \"mst_tbl_units\".\"id\" = \"%1\".\"unit_id\" ")
               .arg(lineTable) +
           oneUnitConversionJoin();
}

QString unitRateSql(const QString& lineUnit, const QString& productUnit) {
    // The same unit is rate 1 before any row is looked at, as rateThroughConversion has it.
    const QString rate = QStringLiteral(
                             "CASE WHEN \"c\".\"primary_unit_id\" = %1 THEN \"c\".\"conversion_rate\" "
                             "ELSE 1.0 / \"c\".\"conversion_rate\" END")
                             .arg(productUnit);
    // For differing units the inner CASE has no ELSE and yields NULL, so COALESCE moves on to the
    // subquery, then to 1.0.
    return QStringLiteral("COALESCE(CASE WHEN %1 = %2 THEN 1.0 END, %3, 1.0)")
        .arg(lineUnit, productUnit, oneUnitConversionOf(rate, lineUnit, productUnit));
}

}  // namespace books
