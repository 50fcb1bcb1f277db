#include "stock/data/stock_list.h"

#include "stock/data/stock_repository.h"

#include "database/engine/watch_delivery.h"
#include "database/engine/query_rows.h"
#include "database/engine/repository_result.h"
#include "database/schema/labelled_row.h"

namespace stock {

StockListItem stockListItemFromRow(const database::ResultRow& row) {
    const database::LabelledRow r(row, QStringLiteral("StockListItem"));
    const auto lastUpdate = r.number("last_stock_update");
    return StockListItem{
        .productId = r.requiredText("product_id"),
        .productName = r.requiredText("product_name"),
        .barcode = r.textOrEmpty("barcode"),
        .image = r.textOrEmpty("image"),
        .salePrice = r.numberOrZero("sale_price"),
        .mrpPrice = r.numberOrZero("mrp_price"),
        .purchasePrice = r.numberOrZero("purchase_price"),
        .minStockLevel = r.numberOrZero("min_stock_level"),
        .categoryName = r.text("categories_name"),
        .categoriesId = r.text("categories_id"),
        .brandId = r.text("brand_id"),
        .unitName = r.textOrEmpty("unit_name"),
        .unitShortName = r.textOrEmpty("unit_short_name"),
        .lastStockUpdate = lastUpdate ? std::optional<qint64>(qint64(*lastUpdate)) : std::nullopt,
        .currentStock = r.numberOrZero("current_stock"),
        .currentStockValue = r.numberOrZero("current_stock_value"),
        .totalSalesQty = r.numberOrZero("total_sales_qty"),
    };
}

namespace {

// A list item's columns after its product id, from the product `p`, its unit `u`, its category
// `c` and its stock row `ss`.
const QString kItemColumns = QStringLiteral(
    "p.\"name\" AS product_name, p.\"barcode\" AS barcode, p.\"image\" AS image, "
    "p.\"sale_price\" AS sale_price, p.\"mrp_price\" AS mrp_price, p.\"purchase_price\" AS purchase_price, "
    "p.\"min_stock_level\" AS min_stock_level, c.\"name\" AS categories_name, p.\"category_id\" AS "
    "categories_id, p.\"brand_id\" AS brand_id, u.\"name\" AS unit_name, u.\"short_name\" AS unit_short_name, "
    "ss.last_update AS last_stock_update, COALESCE(ss.current_stock, 0) AS current_stock, "
    "COALESCE(ss.value, 0) AS current_stock_value, COALESCE(ss.sales, 0) AS total_sales_qty ");

// The list's statement up to its WHERE (the business bound as ?1), the flags' tests after it;
// `keyed` puts the product id first once more, as a windowed list's key.
QString stockListFromSql(bool lowStockOnly, bool nonZeroStockOnly, bool keyed = false) {
    QString sql =
        QStringLiteral("WITH ") + pendingStockDeltaSql() +
        QStringLiteral(
            ", stock_base AS (SELECT \"product_id\" AS product_id, SUM(COALESCE(\"current_stock\", 0)) AS synced, "
            "SUM(COALESCE(\"stock_value\", 0)) AS value, SUM(COALESCE(\"total_sales_qty\", 0)) AS sales, "
            "SUM(COALESCE(\"total_op_qty\", 0)) AS op, SUM(COALESCE(\"total_purchase_qty\", 0)) AS purchase, "
            "MAX(\"last_updated_at\") AS last_update FROM \"product_stock_summary\" WHERE \"business_id\" = ?1 "
            "GROUP BY \"product_id\"), "
            "stock_summary AS (SELECT product_id, SUM(synced) + SUM(delta) AS current_stock, SUM(value) AS value, "
            "SUM(sales) AS sales, SUM(op) AS op, SUM(purchase) AS purchase, MAX(last_update) AS last_update FROM ("
            "SELECT product_id, synced, 0 AS delta, value, sales, op, purchase, last_update FROM stock_base "
            "UNION ALL SELECT product_id, 0, delta_qty, 0, 0, 0, 0, NULL FROM pending_delta) GROUP BY product_id) "
            "SELECT %1p.\"id\" AS product_id, ")
            .arg(keyed ? QStringLiteral("p.\"id\" AS list_key, ") : QString()) +
        kItemColumns +
        QStringLiteral(
            "FROM \"products\" p LEFT JOIN \"mst_tbl_units\" u ON u.\"id\" = p.\"unit_id\" "
            "LEFT JOIN \"product_categories\" c ON c.\"id\" = p.\"category_id\" "
            "LEFT JOIN \"product_brands\" b ON b.\"id\" = p.\"brand_id\" "
            "LEFT JOIN stock_summary ss ON ss.product_id = p.\"id\" WHERE p.\"business_id\" = ?1");
    // The summary's own value: a product without any stock row fails both tests.
    if (lowStockOnly)
        sql += QStringLiteral(
            " AND ss.current_stock <= p.\"min_stock_level\" AND (COALESCE(ss.op, 0) > 0 OR COALESCE(ss.purchase, 0) > 0)");
    if (nonZeroStockOnly) sql += QStringLiteral(" AND ss.current_stock != 0");
    return sql;
}

const QString kLowestStockFirst = QStringLiteral(" ORDER BY COALESCE(ss.current_stock, 0) ASC");

// The flags' tests on a stock row `ss` of the product `p` (its stock in `stock`).
QString stockTests(bool lowStockOnly, bool nonZeroStockOnly, const QString& stock) {
    QString sql;
    if (lowStockOnly)
        sql += QStringLiteral(" AND %1 <= p.\"min_stock_level\" AND (COALESCE(ss.op, 0) > 0 OR COALESCE(ss.purchase, 0) > 0)")
                   .arg(stock);
    if (nonZeroStockOnly) sql += QStringLiteral(" AND %1 != 0").arg(stock);
    return sql;
}

// The first rows of the list when a flag is on (so that only products with a stock row can be
// listed): of the products without a waiting stock row, the first that pass, lowest first from
// the index of the per-product stock levels ("product_stock_levels"); beside them, every product
// with one, at its level plus what waits; the list's first rows are among those (CROSS JOIN keeps
// them the outer loop).
QString firstStockRowsSql(bool lowStockOnly, bool nonZeroStockOnly) {
    // The first passing rows of one range of the index, lowest first.
    auto levelRows = [&](const QString& range) {
        return QStringLiteral(
                   "SELECT * FROM (SELECT ss.product_id AS product_id, ss.synced AS current_stock, "
                   "ss.value AS value, ss.sales AS sales, ss.op AS op, ss.purchase AS purchase, "
                   "ss.last_update AS last_update FROM \"product_stock_levels\" ss "
                   "INNER JOIN \"products\" p ON p.\"id\" = ss.product_id AND +p.\"business_id\" = ?1 "
                   "WHERE ss.business_id = ?1%1%2 AND ss.product_id NOT IN (SELECT product_id FROM pending_delta)")
                   .arg(lowStockOnly ? QStringLiteral(" AND ss.is_low = 1") : QString(), range) +
               stockTests(lowStockOnly, nonZeroStockOnly, QStringLiteral("ss.synced")) +
               QStringLiteral(" ORDER BY ss.synced ASC LIMIT ?2)");
    };
    // Not 0: below it and above it, each a range of the index.
    const QString base = lowStockOnly || !nonZeroStockOnly
                             ? levelRows(QString())
                             : levelRows(QStringLiteral(" AND ss.synced < 0")) + QStringLiteral(" UNION ALL ") +
                                   levelRows(QStringLiteral(" AND ss.synced > 0"));
    return QStringLiteral("WITH ") + pendingStockDeltaSql() + QStringLiteral(", base_rows AS (") + base +
           QStringLiteral("), ") +
           QStringLiteral(
               "waiting_rows AS (SELECT d.product_id AS product_id, COALESCE(l.synced, 0) + d.delta_qty AS current_stock, "
               "COALESCE(l.value, 0) AS value, COALESCE(l.sales, 0) AS sales, COALESCE(l.op, 0) AS op, "
               "COALESCE(l.purchase, 0) AS purchase, l.last_update AS last_update FROM pending_delta d "
               "LEFT JOIN \"product_stock_levels\" l ON l.business_id = ?1 AND l.product_id = d.product_id), "
               "stock_summary AS (SELECT * FROM base_rows UNION ALL SELECT * FROM waiting_rows) "
               "SELECT p.\"id\" AS product_id, ") +
           kItemColumns +
           QStringLiteral(
               "FROM stock_summary ss CROSS JOIN \"products\" p ON p.\"id\" = ss.product_id "
               "LEFT JOIN \"mst_tbl_units\" u ON u.\"id\" = p.\"unit_id\" "
               "LEFT JOIN \"product_categories\" c ON c.\"id\" = p.\"category_id\" "
               "LEFT JOIN \"product_brands\" b ON b.\"id\" = p.\"brand_id\" WHERE +p.\"business_id\" = ?1") +
           stockTests(lowStockOnly, nonZeroStockOnly, QStringLiteral("ss.current_stock")) + kLowestStockFirst +
           QStringLiteral(" LIMIT ?2");
}

}  // namespace

StockListQuery lowStockItemsQuery(const QString& businessId, bool lowStockOnly, bool nonZeroStockOnly,
                                  std::optional<int> limit) {
    if (limit && (lowStockOnly || nonZeroStockOnly))
        return {firstStockRowsSql(lowStockOnly, nonZeroStockOnly), {businessId, *limit}};
    StockListQuery q{stockListFromSql(lowStockOnly, nonZeroStockOnly) + kLowestStockFirst, {businessId}};
    if (limit) {
        q.sql += QStringLiteral(" LIMIT ?2");
        q.params << *limit;
    }
    return q;
}

database::engine::PagedQuerySpec stockListPageQuery(const QString& businessId, bool lowStockOnly,
                                                    bool nonZeroStockOnly, const StockListFilter& filter) {
    QString where;
    QVariantList params{businessId};
    if (!filter.search.isEmpty()) {
        params << filter.search;
        where += QStringLiteral(" AND (lower_contains(p.\"barcode\", ?%1) OR lower_contains(p.\"name\", ?%1))")
                     .arg(params.size());
    }
    if (filter.level == StockLevelFilter::inStock) where += QStringLiteral(" AND COALESCE(ss.current_stock, 0) > 0");
    if (filter.level == StockLevelFilter::outOfStock)
        where += QStringLiteral(" AND NOT (COALESCE(ss.current_stock, 0) > 0)");
    if (!filter.categoryId.isEmpty()) {
        params << filter.categoryId;
        where += QStringLiteral(" AND p.\"category_id\" = ?%1").arg(params.size());
    }
    if (!filter.brandId.isEmpty()) {
        params << filter.brandId;
        where += QStringLiteral(" AND p.\"brand_id\" = ?%1").arg(params.size());
    }
    database::engine::PagedQuerySpec spec;
    // The same statement: the count is of exactly the listed rows.
    spec.countSql = QStringLiteral("SELECT COUNT(*) FROM (") + stockListFromSql(lowStockOnly, nonZeroStockOnly) +
                    where + QStringLiteral(")");
    // Equal stocks in the order the products were stored: a page always holds the same rows.
    spec.rowsSql = stockListFromSql(lowStockOnly, nonZeroStockOnly, true) + where + kLowestStockFirst +
                   QStringLiteral(", p.rowid ASC");
    spec.params = params;
    return spec;
}

QList<StockListItem> stockListItemsOfPage(const database::engine::QueryResult& page) {
    return database::engine::readRows<QList>(page, &stockListItemFromRow);
}

database::engine::WatchSubscription StockListRepository::watchLowStockItems(
    const QString& businessId, ItemsCallback onData, bool lowStockOnly, bool nonZeroStockOnly,
    database::engine::DatabaseClient::ErrorCallback onError, std::optional<int> limit) const {
    const StockListQuery q = lowStockItemsQuery(businessId, lowStockOnly, nonZeroStockOnly, limit);
    auto deliver = database::deliverEachRow<QList<StockListItem>>(std::move(onData), onError, stockListItemFromRow);
    return database::startWatch(
        [&] {
            return client_.watchTables(q.sql, q.params,
                                       {QStringLiteral("products"), QStringLiteral("product_stock_summary"),
                                        QStringLiteral("transaction"), QStringLiteral("transaction_detail"),
                                        QStringLiteral("transaction_type"), QStringLiteral("mst_tbl_units"),
                                        QStringLiteral("product_categories"), QStringLiteral("product_brands")},
                                       std::move(deliver), onError);
        },
        onError);
}

}  // namespace stock
