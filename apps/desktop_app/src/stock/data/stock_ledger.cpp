/*
 * Works out each product's stock per batch number from its voucher lines rather than from a stored
 * stock figure. The repository method builds the statement for one business and hands the client a
 * watch on the tables behind it. The rows that come back go through the row mapper and on to the
 * caller's callback as one list. The mapper reads columns by the aliases the statement gives them,
 * so the two have to change together.
 */
#include "stock/data/stock_ledger.h"

#include "database/engine/watch_delivery.h"
#include "database/engine/query_rows.h"
#include "database/engine/repository_result.h"
#include "database/schema/labelled_row.h"

namespace stock {

// No batch and an empty batch number give the same key, which matches the query, where both fall
// into one group.
QString stockLedgerRowKey(const StockLedgerRow& row) {
    return row.productId + QStringLiteral("::") + row.batchNo.value_or(QString());
}

StockLedgerQuery bulkAdjustmentLedgerSql(const QString& businessId) {
    // Opening, purchase and sale return add to the stock; purchase return, sale and damage take
    // from it. With 10 opened, 5 bought, 1 returned by a customer, 2 sent back, 4 sold and 1
    // damaged, the stock is 16 - 7 = 9. COALESCE groups lines with a null batch together with
    // those holding '', and NULLIF turns that group back to null. The left join keeps a product
    // without vouchers as one row with no batch and stock 0.
    const QString sql = QStringLiteral(
        "WITH ledger AS ("
        " SELECT d.\"product_id\" AS product_id, COALESCE(d.\"batch_no\", '') AS batch_no,"
        " SUM(CASE WHEN tt.\"content_key\" = 'product_opening_entry' THEN COALESCE(d.\"quantity\", 0) ELSE 0 END) AS opening,"
        " SUM(CASE WHEN tt.\"content_key\" = 'purchase' THEN COALESCE(d.\"quantity\", 0) ELSE 0 END) AS purchase,"
        " SUM(CASE WHEN tt.\"content_key\" = 'purchase_return' THEN COALESCE(d.\"quantity\", 0) ELSE 0 END) AS purchase_return,"
        " SUM(CASE WHEN tt.\"content_key\" = 'sale' THEN COALESCE(d.\"quantity\", 0) ELSE 0 END) AS sale,"
        " SUM(CASE WHEN tt.\"content_key\" = 'sale_return' THEN COALESCE(d.\"quantity\", 0) ELSE 0 END) AS sale_return,"
        " SUM(CASE WHEN tt.\"content_key\" = 'product_damage' THEN COALESCE(d.\"quantity\", 0) ELSE 0 END) AS damage"
        " FROM \"transaction_detail\" d"
        " JOIN \"transaction\" t ON t.\"id\" = d.\"transaction_id\""
        " JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\""
        " WHERE t.\"business_id\" = ?1 AND tt.\"content_key\" IN ('product_opening_entry', 'purchase',"
        " 'purchase_return', 'sale', 'sale_return', 'product_damage')"
        " GROUP BY d.\"product_id\", COALESCE(d.\"batch_no\", ''))"
        " SELECT p.\"id\" AS product_id, p.\"name\" AS product_name, p.\"is_batch_wise\" AS is_batch_wise,"
        " p.\"purchase_price\" AS purchase_price, p.\"brand_id\" AS brand_id, p.\"unit_id\" AS unit_id,"
        " u.\"name\" AS unit_name, u.\"short_name\" AS unit_short_name,"
        " NULLIF(l.batch_no, '') AS batch_no,"
        " (COALESCE(l.opening, 0) + COALESCE(l.purchase, 0) + COALESCE(l.sale_return, 0))"
        " - (COALESCE(l.purchase_return, 0) + COALESCE(l.sale, 0) + COALESCE(l.damage, 0)) AS current_stock"
        " FROM \"products\" p"
        " LEFT JOIN \"mst_tbl_units\" u ON u.\"id\" = p.\"unit_id\""
        " LEFT JOIN ledger l ON l.product_id = p.\"id\""
        " WHERE p.\"business_id\" = ?1"
        " ORDER BY p.\"name\" ASC, NULLIF(l.batch_no, '') ASC NULLS FIRST");
    // One value is enough: ?1 stands in both the ledger part and the product filter.
    return {sql, {businessId}};
}

StockLedgerRow stockLedgerRowFromRow(const database::ResultRow& row) {
    const database::LabelledRow r(row, QStringLiteral("StockLedgerRow"));
    return StockLedgerRow{
        .productId = r.requiredText("product_id"),
        .productName = r.requiredText("product_name"),
        .isBatchWise = r.integerOrZero("is_batch_wise") == 1,
        .purchasePrice = r.numberOrZero("purchase_price"),
        .unitId = r.textOrEmpty("unit_id"),
        .unitName = r.textOrEmpty("unit_name"),
        .unitShortName = r.textOrEmpty("unit_short_name"),
        .batchNo = r.text("batch_no"),
        .currentStock = r.numberOrZero("current_stock"),
        .brandId = r.text("brand_id"),
    };
}

database::engine::WatchSubscription StockLedgerRepository::bulkAdjustmentLedgerQuery(
    const QString& businessId, RowsCallback onData, database::engine::DatabaseClient::ErrorCallback onError) const {
    const StockLedgerQuery q = bulkAdjustmentLedgerSql(businessId);
    // onError is copied here, not moved, because the watch and startWatch below still need it.
    auto deliver = database::deliverEachRow<QList<StockLedgerRow>>(std::move(onData), onError, stockLedgerRowFromRow);
    return database::startWatch(
        [&] {
            // The lambda holds the locals by reference and moves deliver away, so it must run
            // before this method returns, and no more than once.
            return client_.watchTables(q.sql, q.params,
                                       {QStringLiteral("products"), QStringLiteral("transaction"),
                                        QStringLiteral("transaction_detail"), QStringLiteral("mst_tbl_units")},
                                       std::move(deliver), onError);
        },
        onError);
}

}  // namespace stock
