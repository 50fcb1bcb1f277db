/*
 * Builds two SQL statements with their bound values and turns the rows they return into plain
 * structs. The functions ending in Sql touch no database: they hand back text and parameters, a
 * caller runs them and passes the result to the matching function ending in FromRows. The column
 * aliases in the SQL tie the two halves together, since the readers look values up by those names,
 * so an alias and its reader must change together.
 */
#include "dashboard/data/stock_totals.h"

#include "dashboard/data/dashboard_figures.h"

#include "database/engine/query_rows.h"
#include "database/schema/labelled_row.h"

#include <QDateTime>
#include <QTimeZone>

namespace dashboard {

QJsonObject ExpiringBatch::toJson() const {
    // A double holds whole milliseconds exactly up to 2^53, so the expiry loses nothing on its way
    // into JSON.
    return QJsonObject{{"product_name", productName},
                       {"categories", categories},
                       {"unit_name", unitName},
                       {"batch_no", batchNo},
                       {"exp_date", double(expDate)}};
}

StockTotalsQuery stockSummaryTotalsSql(const QString& businessId) {
    // Each product's FIFO stock is kept as its rows are written ("product_fifo_stock", which holds
    // only products with a layer that still holds stock).
    const QString sql = QStringLiteral(
        "SELECT COALESCE(SUM(current_stock), 0) AS current_stock, "
        "COALESCE(SUM(current_stock_value), 0) AS current_stock_value FROM \"product_fifo_stock\" "
        "WHERE business_id = ?1");
    return {sql, {businessId}};
}

StockSummaryTotals stockSummaryTotalsFromRows(const database::engine::QueryResult& rows) {
    // The SUM without GROUP BY yields one row even when no product matches; a result without rows
    // still reads as zeros, as front() needs at least one.
    if (rows.rows.empty()) return {};
    const auto row = database::engine::toResultRows(rows).front();
    const database::LabelledRow r(row, QStringLiteral("Invalid data "));
    return {r.numberOrZero("current_stock"), r.numberOrZero("current_stock_value")};
}

qint64 utcDayStart(qint64 nowMs) {
    // Both steps stay in UTC, so the machine's time zone can't shift the day: 104400000 (2 January
    // 1970, 05:00) gives 86400000.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs, QTimeZone::utc());
    return QDateTime(now.date(), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}

// UNION merges a batch found both in the purchase lines and in the opening entries. The EXISTS
// test keeps products with a transaction of one of the six kinds bound below.
StockTotalsQuery expiringBatchesSql(const QString& businessId, int days, qint64 nowMs) {
    const qint64 from = utcDayStart(nowMs);
    // Widened before multiplying: 30 days are 2,592,000,000 milliseconds, more than a 32-bit int
    // holds.
    const qint64 to = from + qint64(days) * kDayMs;
    // The window is read from the expiry indexes ("+" keeps the business test off the index
    // choice), each batch's product by its key.
    const QString sql = QStringLiteral(
        "WITH batches AS (SELECT \"product_id\" AS product_id, \"batch_no\" AS batch_no, \"exp_date\" AS exp_date "
        "FROM \"purchase_details\" WHERE +\"business_id\" = ?1 AND \"exp_date\" BETWEEN ?2 AND ?3 "
        "UNION SELECT \"product_id\", \"batch_no\", \"exp_date\" FROM \"product_opening_entry\" "
        "WHERE +\"business_id\" = ?1 AND \"exp_date\" BETWEEN ?2 AND ?3) "
        "SELECT p.\"name\" AS product_name, c.\"name\" AS categories, u.\"name\" AS unit_name, "
        "b.batch_no AS batch_no, b.exp_date AS exp_date FROM batches b "
        "INNER JOIN \"products\" p ON p.\"id\" = b.product_id AND +p.\"business_id\" = ?1 "
        "INNER JOIN \"mst_tbl_units\" u ON u.\"id\" = p.\"unit_id\" "
        "LEFT JOIN \"product_categories\" c ON c.\"id\" = p.\"category_id\" "
        "WHERE EXISTS (SELECT 1 FROM \"transaction_detail\" td "
        "INNER JOIN \"transaction\" t ON t.\"id\" = td.\"transaction_id\" "
        "INNER JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\" "
        "WHERE td.\"product_id\" = p.\"id\" AND tt.\"content_key\" IN (?4, ?5, ?6, ?7, ?8, ?9)) "
        "GROUP BY p.\"id\", c.\"name\", p.\"name\", u.\"name\", u.\"short_name\", b.batch_no, b.exp_date "
        "ORDER BY b.exp_date ASC");
    // The order follows the numbers in the text: ?1 the business, bound once though used three
    // times, ?2 and ?3 the window, ?4 to ?9 the kinds.
    return {sql,
            {businessId, from, to, QStringLiteral("product_opening_entry"), QStringLiteral("purchase"),
             QStringLiteral("purchase_return"), QStringLiteral("sale"), QStringLiteral("sale_return"),
             QStringLiteral("product_damage")}};
}

QList<ExpiringBatch> expiringBatchesFromRows(const database::engine::QueryResult& rows) {
    QList<ExpiringBatch> batches;
    for (const auto& row : database::engine::toResultRows(rows)) {
        const database::LabelledRow r(row, QStringLiteral("Invalid data "));
        // A product without a category passes the LEFT JOIN with a null name, which must read as
        // empty here.
        batches.append(ExpiringBatch{.productName = r.textOrEmpty("product_name"),
                                     .categories = r.textOrEmpty("categories"),
                                     .unitName = r.textOrEmpty("unit_name"),
                                     .batchNo = r.textOrEmpty("batch_no"),
                                     .expDate = qint64(r.requiredNumber("exp_date"))});
    }
    return batches;
}

}  // namespace dashboard
