#include "purchases/data/returned_quantities.h"

#include "database/engine/bound_values.h"

namespace purchases {

QHash<QString, double> readReturnedQuantities(database::engine::DatabaseClient& client, const QStringList& lineIds,
                                              const std::optional<QString>& exceptReturnId) {
    QHash<QString, double> returned;
    if (lineIds.isEmpty()) return returned;
    QVariantList params = database::engine::valuesOf(lineIds);
    QString except;
    if (exceptReturnId) {
        except = QStringLiteral(" AND rd.\"purchase_return_id\" <> ?");
        params << *exceptReturnId;
    }
    const QString sql =
        QStringLiteral(
            "SELECT rd.\"purchase_details_id\", SUM(rd.\"quantity\" / COALESCE("
            "CASE WHEN rd.\"unit_id\" = p.\"unit_id\" THEN 1.0 END, "
            "(SELECT CASE WHEN c.\"primary_unit_id\" = p.\"unit_id\" THEN c.\"conversion_rate\" "
            "ELSE 1.0 / c.\"conversion_rate\" END FROM \"mst_tbl_unit_conversions\" c "
            "WHERE c.\"conversion_rate\" > 0 AND ((c.\"primary_unit_id\" = p.\"unit_id\" AND "
            "c.\"conversion_unit_id\" = rd.\"unit_id\") OR (c.\"primary_unit_id\" = rd.\"unit_id\" AND "
            "c.\"conversion_unit_id\" = p.\"unit_id\")) ORDER BY c.\"primary_unit_id\" = p.\"unit_id\" DESC, c.\"id\" "
            "LIMIT 1), 1.0)) FROM \"purchase_return_details\" rd "
            "LEFT JOIN \"products\" p ON p.\"id\" = rd.\"product_id\" "
            "WHERE rd.\"purchase_details_id\" IN (%1)%2 GROUP BY rd.\"purchase_details_id\"")
            .arg(database::engine::placeholders(lineIds.size()), except);
    for (const QVariantList& row : client.select(sql, params).rows)
        returned.insert(row.value(0).toString(), row.value(1).toDouble());
    return returned;
}

}  // namespace purchases
