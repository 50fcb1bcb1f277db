/*
 * Sums, per purchase line, what purchase returns took back, converted to the product's own unit
 * inside the query.
 */
#include "purchases/data/returned_quantities.h"

#include "database/engine/bound_values.h"
#include "books/data/voucher_units.h"

namespace purchases {

QHash<QString, double> readReturnedQuantities(database::engine::DatabaseClient& client, const QStringList& lineIds,
                                              const std::optional<QString>& exceptReturnId) {
    QHash<QString, double> returned;
    if (lineIds.isEmpty()) return returned;
    // Binding order follows the SQL: line ids fill the IN list first, then the excepted return.
    QVariantList params = database::engine::valuesOf(lineIds);
    QString except;
    if (exceptReturnId) {
        except = QStringLiteral(" AND rd.\"purchase_return_id\" <> ?");
        params << *exceptReturnId;
    }
    // Dividing by the rate converts before summing: 24 pieces at 12 per box add 2 boxes.
    const QString sql =
        QStringLiteral(
            "SELECT rd.\"purchase_details_id\", SUM(rd.\"quantity\" / %1) FROM \"purchase_return_details\" rd "
            "LEFT JOIN \"products\" p ON p.\"id\" = rd.\"product_id\" "
            "WHERE rd.\"purchase_details_id\" IN (%2)%3 GROUP BY rd.\"purchase_details_id\"")
            .arg(books::unitRateSql(QStringLiteral("rd.\"unit_id\""), QStringLiteral("p.\"unit_id\"")),
                 database::engine::placeholders(lineIds.size()), except);
    // A line without matching returns gets no entry, so callers must read a missing key as 0.
    for (const QVariantList& row : client.select(sql, params).rows)
        returned.insert(row.value(0).toString(), row.value(1).toDouble());
    return returned;
}

}  // namespace purchases
