/*
 * Builds the SQL and bound values for two stock reports, and turns the rows that come back into
 * plain structs. One report gives the quantity and value left of a business's stock, first in
 * first out. The other lists batches whose expiry date falls within a coming number of days.
 * Nothing here runs a query: a caller takes the text and values from a builder, executes them, and
 * passes the result to the matching FromRows function. The column aliases in the SQL are the names
 * those functions read, so the two must change together.
 */
#include "stock/data/stock_totals.h"

#include "database/engine/query_rows.h"
#include "database/schema/labelled_row.h"

#include <QDateTime>
#include <QTimeZone>

namespace stock {

namespace {
constexpr qint64 kDayMs = 86'400'000;
}  // namespace

// The keys match the column aliases of the expiring-batches select. The date goes out as a double
// because JSON numbers are doubles; millisecond times are far below 2^53, so none of the value is
// lost.
QJsonObject ExpiringBatch::toJson() const {
    return QJsonObject{{"product_name", productName},
                       {"categories", categories},
                       {"unit_name", unitName},
                       {"batch_no", batchNo},
                       {"exp_date", double(expDate)}};
}

// Outgoing quantity uses up the oldest layers first, and what is left of a layer is the smaller of
// its own quantity and cumulative_in - total_out. With layers of 10 at 5 and 10 at 6, no discount,
// and 12 out, the first gives 10 - 12 = -2 and is dropped; the second gives min(10, 20 - 12) = 8,
// so the stock is 8 and its value 48. The ROWS frame matters: layers tied on date and price each
// get their own running sum, where the default frame would give both the full one.
StockTotalsQuery stockSummaryTotalsSql(const QString& businessId) {
    // Each kind of line out is summed per (product, unit) first, from its business index, so that
    // the sale lines are read from their index alone and in its order.
    const QString sql = QStringLiteral(
        "WITH stock_in AS ("
        "SELECT oe.\"product_id\" AS product_id, p.\"unit_id\" AS unit_id, COALESCE(oe.\"quantity\", 0) AS quantity, "
        "COALESCE(p.\"purchase_price\", 0) AS unit_price, 0 AS discount, oe.\"created_at\" AS entry_date "
        "FROM \"product_opening_entry\" oe INNER JOIN \"products\" p ON p.\"id\" = oe.\"product_id\" "
        "AND p.\"business_id\" = oe.\"business_id\" WHERE oe.\"business_id\" = ?1 "
        "UNION ALL SELECT pd.\"product_id\", pd.\"unit_id\", pd.\"quantity\", pd.\"price\", COALESCE(pd.\"discount\", 0), "
        "pu.\"created_at\" FROM \"purchase_details\" pd INNER JOIN \"purchases\" pu ON pu.\"id\" = pd.\"purchase_id\" "
        "WHERE pd.\"business_id\" = ?1 "
        "UNION ALL SELECT rd.\"product_id\", rd.\"unit_id\", rd.\"quantity\", COALESCE(rd.\"purchase_price\", 0), "
        "COALESCE(rd.\"discount\", 0), sr.\"created_at\" FROM \"sale_return_details\" rd "
        "INNER JOIN \"sale_returns\" sr ON sr.\"id\" = rd.\"sale_return_id\" WHERE rd.\"business_id\" = ?1), "
        "stock_out_sum AS (SELECT product_id, unit_id, SUM(quantity) AS total_out FROM ("
        "SELECT sd.\"product_id\" AS product_id, sd.\"unit_id\" AS unit_id, SUM(sd.\"quantity\") AS quantity "
        "FROM \"sale_details\" sd WHERE sd.\"business_id\" = ?1 AND sd.\"product_id\" IS NOT NULL "
        "GROUP BY sd.\"product_id\", sd.\"unit_id\" "
        "UNION ALL SELECT d.\"product_id\", d.\"unit_id\", SUM(d.\"quantity\") FROM \"product_damages\" d "
        "WHERE d.\"business_id\" = ?1 GROUP BY d.\"product_id\", d.\"unit_id\" "
        "UNION ALL SELECT prd.\"product_id\", prd.\"unit_id\", SUM(prd.\"quantity\") FROM \"purchase_return_details\" prd "
        "INNER JOIN \"purchase_returns\" pr ON pr.\"id\" = prd.\"purchase_return_id\" WHERE prd.\"business_id\" = ?1 "
        "GROUP BY prd.\"product_id\", prd.\"unit_id\") GROUP BY product_id, unit_id), "
        // Each layer in its (product, unit) in the order entry date, unit price, numbered by its
        // place: the running sum up to and including it, in one sort.
        "running_fifo AS (SELECT i.quantity, i.unit_price, i.discount, COALESCE(o.total_out, 0) AS total_out, "
        "SUM(i.quantity) OVER (PARTITION BY i.product_id, i.unit_id ORDER BY i.entry_date, i.unit_price "
        "ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS cumulative_in "
        "FROM stock_in i LEFT JOIN stock_out_sum o ON o.product_id = i.product_id AND o.unit_id = i.unit_id), "
        "remaining_layers AS (SELECT unit_price, discount, "
        "MAX(0, MIN(quantity, cumulative_in - total_out)) AS remaining_qty FROM running_fifo "
        "WHERE cumulative_in - total_out > 0) "
        "SELECT COALESCE(SUM(remaining_qty), 0) AS current_stock, "
        "COALESCE(SUM(unit_price * remaining_qty - discount), 0) AS current_stock_value "
        "FROM remaining_layers WHERE remaining_qty > 0");
    // One value is enough, since each branch repeats the numbered placeholder ?1.
    return {sql, {businessId}};
}

StockSummaryTotals stockSummaryTotalsFromRows(const database::engine::QueryResult& rows) {
    // The select is an aggregate without GROUP BY, so it answers one row even for a business
    // without stock, with COALESCE turning NULL sums into 0. This guard keeps front() from being
    // called on an empty list.
    if (rows.rows.empty()) return {};
    const auto row = database::engine::toResultRows(rows).front();
    const database::LabelledRow r(row, QStringLiteral("Invalid data "));
    return {r.numberOrZero("current_stock"), r.numberOrZero("current_stock_value")};
}

// Midnight is taken in UTC, so the result does not depend on the machine's time zone. A nowMs of
// 90,000,000 (one day and one hour) gives 86,400,000.
qint64 utcDayStart(qint64 nowMs) {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs, QTimeZone::utc());
    return QDateTime(now.date(), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}

// Both ends of the window are included, and a batch that expired before today's UTC midnight is
// left out. UNION merges a batch found in both tables with the same product, number and date. A
// product must have a transaction line of one of the six listed kinds and an existing unit to
// appear, while one without a category stays, with a NULL category name.
StockTotalsQuery expiringBatchesSql(const QString& businessId, int days, qint64 nowMs) {
    const qint64 from = utcDayStart(nowMs);
    // With a day start of 86,400,000 and 2 days, the window ends at 259,200,000, which is midnight
    // and not the end of that day. Negative days put the end before the start, and BETWEEN then
    // matches nothing.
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
    // The order is the binding: the values fill ?1 to ?9 by position, so a new one must go in at
    // the place its placeholder number names.
    return {sql,
            {businessId, from, to, QStringLiteral("product_opening_entry"), QStringLiteral("purchase"),
             QStringLiteral("purchase_return"), QStringLiteral("sale"), QStringLiteral("sale_return"),
             QStringLiteral("product_damage")}};
}

QList<ExpiringBatch> expiringBatchesFromRows(const database::engine::QueryResult& rows) {
    QList<ExpiringBatch> batches;
    for (const auto& row : database::engine::toResultRows(rows)) {
        const database::LabelledRow r(row, QStringLiteral("Invalid data "));
        // The text columns may be NULL, as the category is for a product without one, and are then
        // read as empty. The date is required, which holds because BETWEEN never lets a NULL date
        // through.
        batches.append(ExpiringBatch{.productName = r.textOrEmpty("product_name"),
                                     .categories = r.textOrEmpty("categories"),
                                     .unitName = r.textOrEmpty("unit_name"),
                                     .batchNo = r.textOrEmpty("batch_no"),
                                     .expDate = qint64(r.requiredNumber("exp_date"))});
    }
    return batches;
}

}  // namespace stock
