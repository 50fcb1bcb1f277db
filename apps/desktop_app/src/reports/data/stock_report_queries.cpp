/*
 * Builds the SQL text of the stock reports and subscribes to it through the report repository,
 * which turns result rows into plain structs for the caller's callback. Each report pairs a
 * function returning a ReportQuery (text, bound values, tables that re-run it) with a thin one
 * that watches it, so a column alias in the text and the name given to the reader must change
 * together. The summary starts from a quantity already kept per product, while the brand and item
 * reports add up the stock rows themselves. The small helpers work on rows already read and never
 * touch the database.
 */
#include "reports/data/stock_report_queries.h"

#include "reports/data/report_rows.h"
#include "stock/data/stock_repository.h"

#include "database/engine/stock_figures.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace reports {

namespace {

// Holds its own parentheses, as it goes straight after IN in the brand and item queries. A kind
// added here also needs its own sum and a place in the brand report's stock formula; otherwise its
// rows pass the filter without changing that stock.
const QString kStockMovementKeys =
    QStringLiteral("('product_opening_entry', 'purchase', 'purchase_return', 'sale', 'sale_return', 'product_damage')");

// Both arguments are pasted into the SQL unescaped, so they must be constants of the code. ELSE 0
// gives 0, not NULL, for a product that has rows but none of this kind. The aliases td and tt must
// exist in the query around it.
QString stockKeySum(const char* key, const char* alias) {
    return QStringLiteral("SUM(CASE WHEN tt.\"content_key\" = '%1' THEN COALESCE(td.\"quantity\", 0) ELSE 0 END) AS %2")
        .arg(QLatin1String(key), QLatin1String(alias));
}

bool isAbove0(double v) { return v > 0; }  // false for NaN

}  // namespace

// ---- stock summary ----

bool isLowStockRow(const StockSummaryRow& row) { return row.quantity <= row.minStockLevel; }

// ordered_json keeps the order of insertion, so the order of these lines is the order of the keys
// in the output.
nlohmann::ordered_json stockSummaryRowToJson(const StockSummaryRow& row) {
    nlohmann::ordered_json json;
    json["id"] = row.productId.toStdString();
    json["productName"] = row.productName.toStdString();
    json["unitName"] = row.unitName.toStdString();
    json["quantity"] = row.quantity;
    json["stockValue"] = row.stockValue;
    json["unitPrice"] = row.unitPrice;
    json["minStockLevel"] = row.minStockLevel;
    return json;
}

// A product comes from exactly one half of the UNION: without waiting rows its synced quantity
// stands, with them the delta is added, so 10 synced and -3 waiting give 7, and 5 waiting with no
// summary row give 5. Dropping the NOT IN would list such a product twice. CROSS JOIN makes SQLite
// start from the stock rows and look up each product by id, and the unary plus keeps the business
// test from choosing an index instead.
ReportQuery stockSummaryReportQuery(const QString& businessId) {
    // The current stock of the stock lists and pickers: the server's summary as kept per product
    // ("product_stock_levels") plus what waits in the upload queue ("pending_stock_delta"), so that
    // the lists never disagree and no read sums the summary's rows.
    const QString sql =
        QStringLiteral("WITH ") + stock::pendingStockDeltaSql() +
        QStringLiteral(
            ", stock_calc AS (SELECT l.product_id AS product_id, l.synced AS current_stock, "
            "l.value AS current_stock_value FROM \"%1\" l WHERE l.business_id = ?1 "
            "AND l.product_id NOT IN (SELECT product_id FROM pending_delta) "
            "UNION ALL SELECT d.product_id, COALESCE(l.synced, 0) + d.delta_qty, COALESCE(l.value, 0) "
            "FROM pending_delta d LEFT JOIN \"%1\" l ON l.business_id = ?1 AND l.product_id = d.product_id) "
            "SELECT p.\"id\" AS product_id, p.\"name\" AS product_name, u.\"name\" AS unit_name, "
            "COALESCE(sc.current_stock, 0) AS quantity, COALESCE(sc.current_stock_value, 0) AS stock_value, "
            "CASE WHEN COALESCE(sc.current_stock, 0) = 0 THEN 0 "
            "ELSE CAST(COALESCE(sc.current_stock_value, 0) AS REAL) / sc.current_stock END AS unit_price, "
            "COALESCE(p.\"min_stock_level\", 0) AS min_stock_level "
            "FROM stock_calc sc CROSS JOIN \"products\" p ON p.\"id\" = sc.product_id "
            "LEFT JOIN \"mst_tbl_units\" u ON u.\"id\" = p.\"unit_id\" "
            "WHERE COALESCE(sc.current_stock, 0) > 0 AND +p.\"business_id\" = ?1 "
            "ORDER BY quantity ASC, p.\"name\" ASC")
            .arg(database::engine::kProductStockLevels);
    // The last list names the tables whose commits run the query again; the other queries here
    // leave it empty and are read once.
    return ReportQuery{sql,
                       {businessId},
                       {QStringLiteral("products"), QStringLiteral("product_stock_summary"),
                        QStringLiteral("transaction"), QStringLiteral("transaction_detail")}};
}

database::engine::WatchSubscription queryStockSummaryReport(ReportRepository& reports, const QString& businessId,
                                                            ReportRepository::RowsCallback<StockSummaryRow> onRows,
                                                            ReportRepository::ErrorCallback onError) {
    // The names stand in the order of StockSummaryRow's fields, and must keep to it when a field
    // is added or moved.
    return reports.watchRows<StockSummaryRow>(
        stockSummaryReportQuery(businessId),
        columnsReader<StockSummaryRow>("product_id", "product_name", "unit_name", "quantity", "stock_value",
                                       "unit_price", "min_stock_level"),
        std::move(onRows), std::move(onError));
}

// ---- brand-wise stock and re-order ----

StockListItem stockListItemFromRow(const ResultRow& row) {
    // Built on the first call and shared by all later ones, so the column list is not set up again
    // for each row.
    static const auto read = columnsReader<StockListItem>(
        "product_id", "product_name", "barcode", "image", "sale_price", "mrp_price", "purchase_price",
        "min_stock_level", OptionalText{"categories_name"}, OptionalText{"categories_id"}, OptionalText{"brand_id"},
        "unit_name", "unit_short_name", OptionalInteger{"last_stock_update"}, "current_stock", "current_stock_value",
        "total_sales_qty");
    return read(row);
}

// Equality counts here but not in the re-order query: with a minimum of 10, a stock of 10 is
// marked, yet that query lists the product only from below 10.
bool isAtOrBelowMinimum(const StockListItem& item) { return item.currentStock <= item.minStockLevel; }

QString realNumberText(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Infinity and NaN have neither a point nor, as "nan", an "e", so without the finite test they
    // would become "inf.0" and "nan.0". A text with an exponent, such as "1e+300", is already a
    // real number and stays as it is.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// The local time zone has no say: 31 May 02:00 at UTC+3 is still 30 May in UTC, so the window
// starts on 30 April at 00:00 UTC. It thus holds 30 whole days and the part of the current one.
qint64 lastThirtyDaysStart(const QDateTime& now) {
    const QDate day = now.toUTC().date().addDays(-30);
    return QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}

ReportQuery brandWiseStockReportSql(const QString& brandId, bool lowStockOnly, qint64 salesWindowStart,
                                    const QString& businessId) {
    // The sums read only the brand's products' stock rows (the products' brand index, then each
    // product's rows by its index): the same figures as over every stock row, without reading all.
    const QString brandProducts = QStringLiteral("bp.\"brand_id\" = ?1");
    // Stock is opening, purchases and sale returns less purchase returns, sales and damage: (5 +
    // 20 + 1) - (2 + 9 + 1) = 14. The alias total_sales_qty has two meanings: in stock_summary it
    // is every sale ever recorded and feeds the stock, in brand_stock it is the window's sales
    // less returns, which the reader picks up. A product whose rows are all of other kinds has no
    // stock_summary row and is listed at 0.
    QString sql =
        QStringLiteral("WITH stock_summary AS (SELECT td.\"product_id\" AS product_id, ") +
        stockKeySum("product_opening_entry", "total_op_qty") + QStringLiteral(", ") +
        stockKeySum("purchase", "total_purchase_qty") + QStringLiteral(", ") +
        stockKeySum("purchase_return", "total_pr_qty") + QStringLiteral(", ") +
        stockKeySum("sale", "total_sales_qty") + QStringLiteral(", ") + stockKeySum("sale_return", "total_sr_qty") +
        QStringLiteral(", ") + stockKeySum("product_damage", "total_damage_qty") +
        // The sales of the window less its sale returns, in the same pass over the rows.
        QStringLiteral(
            ", SUM(CASE WHEN t.\"transaction_date\" < ?2 THEN 0 WHEN tt.\"content_key\" = 'sale' "
            "THEN COALESCE(td.\"quantity\", 0) WHEN tt.\"content_key\" = 'sale_return' "
            "THEN -COALESCE(td.\"quantity\", 0) ELSE 0 END) AS last_month_sales_qty"
            " FROM \"products\" bp INNER JOIN \"transaction_detail\" td ON td.\"product_id\" = bp.\"id\" "
            "LEFT JOIN \"transaction\" t ON t.\"id\" = td.\"transaction_id\" "
            "LEFT JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\" "
            "WHERE tt.\"content_key\" IN %1 AND %2 GROUP BY td.\"product_id\"), "
            "brand_stock AS (SELECT p.\"id\" AS product_id, p.\"name\" AS product_name, c.\"name\" AS categories_name, "
            "u.\"name\" AS unit_name, p.\"min_stock_level\" AS min_stock_level, "
            "(COALESCE(ss.total_op_qty, 0) + COALESCE(ss.total_purchase_qty, 0) + COALESCE(ss.total_sr_qty, 0)) - "
            "(COALESCE(ss.total_pr_qty, 0) + COALESCE(ss.total_sales_qty, 0) + COALESCE(ss.total_damage_qty, 0)) "
            "AS current_stock, COALESCE(ss.last_month_sales_qty, 0) AS total_sales_qty "
            "FROM \"products\" p LEFT JOIN \"mst_tbl_units\" u ON u.\"id\" = p.\"unit_id\" "
            "LEFT JOIN \"product_categories\" c ON c.\"id\" = p.\"category_id\" "
            "LEFT JOIN stock_summary ss ON ss.product_id = p.\"id\" "
            // Listed with at least one stock row of any type.
            "WHERE p.\"brand_id\" = ?1 AND p.\"business_id\" = ?3 "
            "AND EXISTS (SELECT 1 FROM \"transaction_detail\" x WHERE x.\"product_id\" = p.\"id\")) "
            "SELECT * FROM brand_stock")
            .arg(kStockMovementKeys, brandProducts);
    // A NULL minimum makes "below the minimum" false: such a product passes only at 0.
    if (lowStockOnly) sql += QStringLiteral(" WHERE current_stock < min_stock_level OR current_stock = 0");
    // Added last because the optional WHERE must come before it. Both can name current_stock, a
    // computed value, since brand_stock wraps it as a column.
    sql += QStringLiteral(" ORDER BY current_stock ASC, product_name ASC");
    // The place in this list is the parameter's number: ?1 brand, ?2 window start, ?3 business.
    return ReportQuery{sql, {brandId, salesWindowStart, businessId}, {}};
}

// The window start is bound once, so a subscription does not move its window as days pass; the
// caller computes it anew for each read.
database::engine::WatchSubscription watchBrandStockReportRows(ReportRepository& reports, const QString& brandId,
                                                              bool lowStockOnly, qint64 salesWindowStart,
                                                              const QString& businessId,
                                                              ReportRepository::RowsCallback<StockListItem> onRows,
                                                              ReportRepository::ErrorCallback onError) {
    return reports.watchRows<StockListItem>(
        brandWiseStockReportSql(brandId, lowStockOnly, salesWindowStart, businessId), stockListItemFromRow,
        std::move(onRows), std::move(onError));
}

// ---- item detail ----

ItemMovementType itemMovementType(const ItemDetailsReportRow& row) {
    // A row of the item query has at most one kind's total set, because movements are grouped by
    // content key, so the order of these tests matters only for rows built elsewhere. An opening
    // entry dated within the period also ends as openingEntry, though it has a date and a voucher
    // kind.
    if (isAbove0(row.totalSalesQty)) return ItemMovementType::sales;
    if (isAbove0(row.totalPurchaseQty)) return ItemMovementType::purchase;
    if (isAbove0(row.totalSrQty)) return ItemMovementType::salesReturns;
    if (isAbove0(row.totalPrQty)) return ItemMovementType::purchaseReturns;
    if (isAbove0(row.totalDamageQty)) return ItemMovementType::damage;
    return ItemMovementType::openingEntry;
}

double itemMovementQuantity(const ItemDetailsReportRow& row) {
    // Without a default label the compiler can warn when a new movement type is not handled here.
    switch (itemMovementType(row)) {
        case ItemMovementType::sales:
            return row.totalSalesQty;
        case ItemMovementType::purchase:
            return row.totalPurchaseQty;
        case ItemMovementType::salesReturns:
            return row.totalSrQty;
        case ItemMovementType::purchaseReturns:
            return row.totalPrQty;
        case ItemMovementType::damage:
            return row.totalDamageQty;
        case ItemMovementType::openingEntry:
            break;
    }
    // Not tested against 0, so a negative opening balance comes back as it is.
    return row.totalOpQty;
}

// Rows before `start` are netted into the opening row and rows from `start` to `end`, both
// included, become movements, so none counts twice. With purchases counted as plus and sales as
// minus, 10 bought and 3 sold earlier open at 7; a sale of 2 and a purchase of 5 on one date then
// both show 10. If `start` lies after `end`, only the opening row can remain.
ReportQuery itemDetailsReportSql(const QString& productId, qint64 start, qint64 end) {
    const QString sign = stock::stockSignSql(QStringLiteral("content_key"));
    // Unlike stockKeySum it reads the bare columns of stock_rows, where a NULL quantity is already
    // 0.
    auto keySum = [](const char* key, const char* alias) {
        return QStringLiteral("SUM(CASE WHEN content_key = '%1' THEN quantity ELSE 0 END) AS %2")
            .arg(QLatin1String(key), QLatin1String(alias));
    };
    // HAVING drops the single NULL row that a SUM without GROUP BY returns over no rows, so a
    // product with no earlier stock gets no opening row. UNION ALL matches by position: movements
    // must keep its columns in the order ledger lists them, or quantities land silently under
    // another kind. The opening row sorts first by sort_order, which makes every running balance
    // start from it.
    const QString sql =
        (QStringLiteral(
            "WITH stock_rows AS (SELECT td.\"transaction_id\" AS transaction_id, COALESCE(td.\"quantity\", 0) AS quantity, "
            "t.\"transaction_date\" AS transaction_date, tt.\"content_key\" AS content_key, "
            "t.\"reference_no\" AS voucher_id "
            "FROM \"products\" p INNER JOIN \"mst_tbl_units\" u ON u.\"id\" = p.\"unit_id\" "
            "LEFT JOIN \"transaction_detail\" td ON td.\"product_id\" = p.\"id\" "
            "LEFT JOIN \"transaction\" t ON t.\"id\" = td.\"transaction_id\" "
            "LEFT JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\" "
            "WHERE p.\"id\" = ?1 AND tt.\"content_key\" IN %1), "
            "op_balance AS (SELECT SUM(quantity * %2) AS total_op_qty FROM stock_rows WHERE transaction_date < ?2 "
            "HAVING COUNT(*) > 0), "
            // One row per voucher, type and quantity: two equal lines of one voucher are one row that
            // counts both, in its quantity and in the closing quantity alike.
            "movements AS (SELECT 1 AS sort_order, 0 AS opening_balance, ") +
        keySum("product_opening_entry", "total_op_qty") + QStringLiteral(", ") +
        keySum("purchase", "total_purchase_qty") + QStringLiteral(", ") + keySum("purchase_return", "total_pr_qty") +
        QStringLiteral(", ") + keySum("sale", "total_sales_qty") + QStringLiteral(", ") +
        keySum("sale_return", "total_sr_qty") + QStringLiteral(", ") + keySum("product_damage", "total_damage_qty") +
        QStringLiteral(
            ", transaction_date, SUM(quantity * %2) AS stock_change, MAX(voucher_id) AS voucher_id, "
            "content_key AS voucher_kind FROM stock_rows "
            "WHERE transaction_date >= ?2 AND transaction_date <= ?3 "
            "GROUP BY transaction_id, transaction_date, content_key, quantity), "
            "ledger AS (SELECT 0 AS sort_order, total_op_qty AS opening_balance, total_op_qty, 0 AS total_purchase_qty, "
            "0 AS total_pr_qty, 0 AS total_sales_qty, 0 AS total_sr_qty, 0 AS total_damage_qty, 0 AS transaction_date, "
            "total_op_qty AS stock_change, '' AS voucher_id, '' AS voucher_kind FROM op_balance "
            "UNION ALL SELECT * FROM movements) "
            // The default frame (RANGE up to the current row): rows of equal order share one balance.
            "SELECT sort_order, transaction_date, opening_balance, total_op_qty, total_purchase_qty, total_pr_qty, "
            "total_sales_qty, total_sr_qty, total_damage_qty, stock_change, "
            "SUM(stock_change) OVER (ORDER BY sort_order, transaction_date) AS running_balance, "
            "COALESCE(voucher_id, '') AS voucher_id, voucher_kind "
            "FROM ledger ORDER BY sort_order, transaction_date"))
            .arg(kStockMovementKeys, sign);
    return ReportQuery{sql, {productId, start, end}, {}};
}

database::engine::WatchSubscription watchItemDetailsReportRows(
    ReportRepository& reports, qint64 start, qint64 end, const QString& productId,
    ReportRepository::RowsCallback<ItemDetailsReportRow> onRows, ReportRepository::ErrorCallback onError) {
    // These names follow the fields of ItemDetailsReportRow, not the order of the SELECT, where
    // purchases come before sales.
    return reports.watchRows<ItemDetailsReportRow>(
        itemDetailsReportSql(productId, start, end),
        columnsReader<ItemDetailsReportRow>("transaction_date", "total_op_qty", "total_sales_qty", "total_purchase_qty",
                                            "running_balance", "total_sr_qty", "total_pr_qty", "total_damage_qty",
                                            "voucher_id", "voucher_kind"),
        std::move(onRows), std::move(onError));
}

// The text from reportProductPickColumns must end with a comma, since the category subquery
// follows it directly. As a subquery, a missing category gives NULL and keeps the product in the
// list.
ReportQuery itemDetailsProductSearchQuery(const QString& businessId, const QString& text, int limit) {
    QString sql = QStringLiteral("SELECT ") + reportProductPickColumns(QStringLiteral("p")) +
                  QStringLiteral(
                      "(SELECT c.\"name\" FROM \"product_categories\" c WHERE c.\"id\" = p.\"category_id\") AS "
                      "category_name "
                      // The business test is kept off its index so that the creation index gives the order.
                      "FROM \"products\" p WHERE +p.\"business_id\" = ?1");
    // The second value is added only together with the condition that uses ?2, so text and values
    // stay in step.
    QVariantList params{businessId};
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        sql += QStringLiteral(" AND (p.\"name\" LIKE ?2 ESCAPE '\\' OR p.\"barcode\" LIKE ?2 ESCAPE '\\')");
        QString escaped = trimmed;
        // The backslash goes first. Done last, it would double the ones just added: "5%" would
        // turn into an escaped backslash followed by a live wildcard, instead of a literal percent
        // sign.
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        // The outer percent signs are added after escaping, so they alone act as wildcards and the
        // text may stand anywhere in the name or barcode.
        params << (QLatin1Char('%') + escaped + QLatin1Char('%'));
    }
    // The id settles equal creation times, so that the limit cuts at the same product on each
    // read.
    sql += QStringLiteral(" ORDER BY p.\"created_at\" DESC, p.\"id\" ASC LIMIT %1").arg(limit);
    return ReportQuery{sql, params, {}};
}

// The search text is bound at the call, so a changed text needs a new subscription.
database::engine::WatchSubscription searchItemDetailsProducts(
    ReportRepository& reports, const QString& businessId, const QString& text, int limit,
    ReportRepository::RowsCallback<products::ProductPickItem> onRows, ReportRepository::ErrorCallback onError) {
    return reports.watchRows<products::ProductPickItem>(
        itemDetailsProductSearchQuery(businessId, text, limit),
        readReportProductPick,
        std::move(onRows), std::move(onError));
}

}  // namespace reports
