/*
 * Builds the statement that ranks a business's products by quantity sold, and turns its rows into
 * typed records. The two functions are tied by the column aliases: a name changed in the SQL must
 * change in the row reader too.
 */
#include "products/data/top_selling.h"

#include "database/engine/query_rows.h"
#include "database/schema/labelled_row.h"

namespace products {

// Both inner joins drop rows: a product of another business or without a category never appears,
// while a missing brand only leaves its name null. The limit applies after the joins, so dropped
// products take no place in it. The unary plus keeps the business test from choosing an index,
// leaving the lookup by id.
TopSellingQuery topSellingProductsSql(const QString& businessId, int limit) {
    // The sale lines are summed per product from the business's line index alone, in its order;
    // then each sold product is looked up once.
    const QString sql = QStringLiteral(
        "SELECT p.\"id\" AS product_id, p.\"name\" AS product_name, c.\"name\" AS category_name, "
        "b.\"name\" AS brand_name, COALESCE(s.sale_qty, 0) AS sale_qty FROM ("
        "SELECT sd.\"product_id\" AS product_id, SUM(sd.\"quantity\") AS sale_qty FROM \"sale_details\" sd "
        "WHERE sd.\"business_id\" = ?1 AND sd.\"product_id\" IS NOT NULL GROUP BY sd.\"product_id\") s "
        "INNER JOIN \"products\" p ON p.\"id\" = s.product_id AND +p.\"business_id\" = ?1 "
        "INNER JOIN \"product_categories\" c ON c.\"id\" = p.\"category_id\" "
        "LEFT JOIN \"product_brands\" b ON b.\"id\" = p.\"brand_id\" "
        "ORDER BY sale_qty DESC LIMIT ?2");
    // ?1 is used twice but bound once, so two values suffice, in this order.
    return {sql, {businessId, limit}};
}

QList<TopSellingProduct> topSellingProductsFromRows(const database::engine::QueryResult& rows) {
    QList<TopSellingProduct> products;
    for (const auto& row : database::engine::toResultRows(rows)) {
        const database::LabelledRow r(row, QStringLiteral("Invalid data: "));
        products.append(TopSellingProduct{.productId = r.requiredText("product_id"),
                                          .productName = r.requiredText("product_name"),
                                          .categoryName = r.requiredText("category_name"),
                                          .brandName = r.text("brand_name"),
                                          .saleQty = r.requiredNumber("sale_qty")});
    }
    return products;
}

}  // namespace products
