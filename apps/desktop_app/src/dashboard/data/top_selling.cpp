/*
 * Builds the best-seller query and reads its rows into structs; running the statement in between
 * is the caller's job. The reader finds its columns by the aliases set in the SELECT and keeps the
 * order of the rows, which the SQL has already sorted.
 */
#include "dashboard/data/top_selling.h"

#include "database/engine/query_rows.h"
#include "database/schema/labelled_row.h"

namespace dashboard {

// The inner joins drop a product whose category is missing. LIMIT counts after the joins, so the
// next product takes the free place.
TopSellingQuery topSellingProductsSql(const QString& businessId, int limit) {
    // The sale lines' sums per product are kept as the lines are written ("product_sale_totals"),
    // read largest first from their index; each product is looked up once.
    const QString sql = QStringLiteral(
        "SELECT p.\"id\" AS product_id, p.\"name\" AS product_name, c.\"name\" AS category_name, "
        "b.\"name\" AS brand_name, COALESCE(s.sale_qty, 0) AS sale_qty FROM \"product_sale_totals\" s "
        "INNER JOIN \"products\" p ON p.\"id\" = s.product_id AND +p.\"business_id\" = ?1 "
        "INNER JOIN \"product_categories\" c ON c.\"id\" = p.\"category_id\" "
        "LEFT JOIN \"product_brands\" b ON b.\"id\" = p.\"brand_id\" "
        "WHERE s.business_id = ?1 ORDER BY s.sale_qty DESC LIMIT ?2");
    return {sql, {businessId, limit}};
}

QList<TopSellingProduct> topSellingProductsFromRows(const database::engine::QueryResult& rows) {
    QList<TopSellingProduct> products;
    for (const auto& row : database::engine::toResultRows(rows)) {
        const database::LabelledRow r(row, QStringLiteral("Invalid data: "));
        // The brand comes from a LEFT JOIN and may be null, so it is read as an optional text.
        products.append(TopSellingProduct{.productId = r.requiredText("product_id"),
                                          .productName = r.requiredText("product_name"),
                                          .categoryName = r.requiredText("category_name"),
                                          .brandName = r.text("brand_name"),
                                          .saleQty = r.requiredNumber("sale_qty")});
    }
    return products;
}

}  // namespace dashboard
