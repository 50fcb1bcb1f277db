/*
 * Builds the SQL of the stock reads and runs it, either once or as a watch. The query builders
 * only put together text and bound values; the read and watch methods hand both to the database
 * client and turn the rows into items with the row readers. Product stock is the synced sum of
 * "product_stock_summary" plus `pending_delta`, the quantities still waiting for upload, while
 * batches, lots and serials are worked out from the voucher, purchase, sale and serial rows
 * themselves. Most statements bind by position, so a placeholder added or moved in the text must
 * be matched in the list of values.
 */
#include "stock/data/stock_repository.h"

#include "database/engine/pending_stock.h"
#include "database/engine/picker_search.h"
#include "database/engine/query_rows.h"
#include "database/engine/watch_delivery.h"
#include "uikit/l10n.h"

#include <QHash>

namespace stock {

using database::RepositoryResult;
using database::ResultRow;
using database::engine::QueryResult;
using database::engine::WatchSubscription;

namespace {

const QString kStockReadFailed = QStringLiteral("Couldn't read stock!");
// The failure of getCurrentStock when its statement gives no row, as against kStockReadFailed,
// which is passed along for the read itself going wrong.
const QString kProductNotFound = QStringLiteral("Product not found");
const QStringList kStockTables{QStringLiteral("transaction"), QStringLiteral("transaction_detail")};

// The unit's columns under the names the stock row readers take.
const QString kUnitColumns = QStringLiteral(
    "u.\"created_by\" AS unit_created_by, u.\"updated_by\" AS unit_updated_by, u.\"created_at\" AS unit_created_at, "
    "u.\"updated_at\" AS unit_updated_at, u.\"is_global\" AS is_global, u.\"name\" AS unit_name, "
    "u.\"short_name\" AS unit_short_name");

// The voucher kinds that batchWiseStockQuery counts, with the parentheses so that it can follow IN
// directly. Each key also has its own SUM(CASE ...) in that statement and its own place in the
// stock formula; a key added only here would let rows in without their quantity ever reaching the
// stock.
const QString kMovementKeys =
    QStringLiteral("('product_opening_entry', 'purchase', 'sale_return', 'purchase_return', 'sale', 'product_damage')");

// The rows as items, on the database's worker.
template <typename Item>
database::engine::DatabaseClient::Mapper<QList<Item>> mapRows(Item (*read)(const ResultRow&)) {
    // Only the function pointer is captured, by value, so the mapper holds nothing of the caller's
    // stack when it runs later. A reader that throws on one row ends the whole mapping: there is
    // no partial list.
    return [read](const QueryResult& result) {
        QList<Item> items;
        const auto rows = database::engine::toResultRows(result);
        items.reserve(qsizetype(rows.size()));
        for (const ResultRow& row : rows) items.append(read(row));
        return items;
    };
}

// Takes plain ASCII literals, so that the table sets can be written as short lists; a name given
// twice is kept once.
QSet<QString> tablesOf(std::initializer_list<const char*> names) {
    QSet<QString> tables;
    for (const char* name : names) tables.insert(QString::fromLatin1(name));
    return tables;
}

// What a batch's stock is read from.
const QSet<QString> kBatchStockTables =
    tablesOf({"transaction", "transaction_detail", "product_opening_entry", "purchase_details", "products"});

// Products with their current stock (a picker's rows), read again after every commit that can
// change a product, its stock or what it shows.
WatchSubscription watchStockItems(database::engine::DatabaseClient& client, const StockQuery& q,
                                  StockRepository::StockItemsCallback onData,
                                  const StockRepository::ErrorCallback& onError) {
    // The set holds the units, categories, brands and generic names because the rows show their
    // names: without them a renamed brand would stay as it was on screen until some other listed
    // table changed. A statement passed here that reads a further table needs it added to this
    // set.
    return database::watchMappedQuery<QList<ProductStockItem>>(
        client, q,
        tablesOf({"products", "product_stock_summary", "transaction", "transaction_detail", "mst_tbl_units",
                  "product_categories", "product_brands", "product_generic_names"}),
        mapRows<ProductStockItem>(productStockItemFromRow), std::move(onData), onError);
}

}  // namespace

// `contentKey` is an SQL expression such as a column, not a value: the result is pasted into a
// statement as a factor for the quantity. The rule itself stays in the engine, so every user of it
// counts a voucher kind in the same direction.
QString stockSignSql(const QString& contentKey) { return database::engine::stockSignSql(contentKey); }

// Gives a bare CTE: the caller writes "WITH " before it and a comma or the SELECT after it. The
// statements here rely on one row per product at most. productStockListPage joins it without
// grouping, so a second row would list the product twice, and the scalar subqueries would take
// just one of the two.
QString pendingStockDeltaSql() {
    return QStringLiteral("pending_delta AS (SELECT product_id, delta_qty FROM \"%1\")")
        .arg(database::engine::kPendingStockDelta);
}

// Works out the same CTE, under the same name and columns, from the upload queue `ps_crud` and the
// voucher rows instead of the kept table. For each voucher line with a waiting change it adds what
// the line counts for now and takes off what it counted for before its first waiting change. Later
// changes of the same line are left out of the second part, because their old values are this
// device's own edits, which the server has not counted.
QString recomputedPendingStockDeltaSql() {
    // With a sale counting as -1, a synced sale line changed from 3 to 5 gives -5 from the first
    // part and +3 from the second, so -2 waits. A new line has no old values and gives its full
    // quantity; a deleted one is no longer in "transaction_detail" and gives only the second part.
    // The unnamed MIN(c.id) in `pending_old_voucher` matters: with a single MIN, SQLite takes the
    // plain columns beside it from the row that holds the minimum, here the voucher's first
    // change.
    return QStringLiteral(
               "pending_detail AS (SELECT json_extract(c.data, '$.id') AS detail_id, MIN(c.id) AS first_seq "
               "FROM ps_crud c WHERE json_extract(c.data, '$.type') = 'transaction_detail' GROUP BY detail_id), "
               // A voucher deleted while waiting: its type from the previous values of its first change.
               "pending_old_voucher AS (SELECT json_extract(c.data, '$.id') AS transaction_id, "
               "json_extract(c.data, '$.old.transaction_type_id') AS type_id, MIN(c.id) "
               "FROM ps_crud c WHERE json_extract(c.data, '$.type') = 'transaction' "
               "AND json_extract(c.data, '$.old') IS NOT NULL GROUP BY transaction_id), "
               "pending_delta AS (SELECT product_id, SUM(qty) AS delta_qty FROM ("
               // What the row is now.
               "SELECT d.\"product_id\" AS product_id, d.\"quantity\" * %1 AS qty FROM \"transaction_detail\" d "
               "JOIN pending_detail pd ON pd.detail_id = d.\"id\" "
               "JOIN \"transaction\" t ON t.\"id\" = d.\"transaction_id\" "
               "JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\" "
               "UNION ALL "
               // Less what the server counted: the row before its first waiting change, when it had one.
               "SELECT json_extract(c.data, '$.old.product_id'), -json_extract(c.data, '$.old.quantity') * %2 "
               "FROM pending_detail pd JOIN ps_crud c ON c.id = pd.first_seq "
               "LEFT JOIN \"transaction\" t ON t.\"id\" = json_extract(c.data, '$.old.transaction_id') "
               "LEFT JOIN pending_old_voucher ov ON ov.transaction_id = json_extract(c.data, '$.old.transaction_id') "
               "JOIN \"transaction_type\" ott ON ott.\"id\" = COALESCE(t.\"transaction_type_id\", ov.type_id) "
               "WHERE json_extract(c.data, '$.old') IS NOT NULL"
               ") WHERE product_id IS NOT NULL GROUP BY product_id)")
        .arg(stockSignSql(QStringLiteral("tt.\"content_key\"")), stockSignSql(QStringLiteral("ott.\"content_key\"")));
}

StockRepository::StockRepository(database::engine::DatabaseClient& client)
    : client_(client),
      logger_(core::Logger::get(QStringLiteral("StockRepository"))) {}

// One product with its unit, brand and stock: a synced 10 with -2 waiting reads as 8. `stock_base`
// sums without GROUP BY, so it has exactly one row even when the product has no summary row; that
// is why it can be joined ON 1 without multiplying the product, and why its sums need COALESCE.
// The unit is an inner join, so a product whose unit row is absent gives no row at all.
StockQuery StockRepository::currentStockQuery(const QString& businessId, const QString& productId) {
    const QString sql =
        QStringLiteral("WITH ") + pendingStockDeltaSql() +
        QStringLiteral(
            ", stock_base AS (SELECT SUM(COALESCE(\"current_stock\", 0)) AS synced_stock, "
            "SUM(COALESCE(\"stock_value\", 0)) AS current_stock_value, MAX(\"last_updated_at\") AS last_stock_update "
            "FROM \"product_stock_summary\" WHERE \"product_id\" = ?) "
            "SELECT p.*, %1, b.\"name\" AS brand_name, b.\"is_global\" AS brand_is_global, "
            "b.\"created_by\" AS brand_created_by, b.\"created_at\" AS brand_created_at, "
            "b.\"updated_by\" AS brand_updated_by, b.\"updated_at\" AS brand_updated_at, "
            "COALESCE(sb.last_stock_update, 0) AS last_stock_update, "
            "COALESCE(sb.synced_stock, 0) + COALESCE((SELECT delta_qty FROM pending_delta WHERE product_id = "
            "p.\"id\"), 0) "
            "AS current_stock, COALESCE(sb.current_stock_value, 0) AS current_stock_value "
            "FROM \"products\" p INNER JOIN \"mst_tbl_units\" u ON u.\"id\" = p.\"unit_id\" "
            "LEFT JOIN \"product_brands\" b ON b.\"id\" = p.\"brand_id\" LEFT JOIN stock_base sb ON 1 "
            "WHERE p.\"id\" = ? AND p.\"business_id\" = ?")
            .arg(kUnitColumns);
    // In the order of the placeholders in the text: the summary's product id comes first, because
    // its CTE stands before the main WHERE.
    return {sql, {productId, productId, businessId}};
}

// The whole list in one statement. Synced stock and waiting quantities are stacked with UNION ALL
// and summed per product rather than joined, so a product that has only waiting rows still gets
// its stock: no summary row and +4 waiting reads as 4. `pending_delta` is not limited to the
// business; the WHERE on the products does that at the end.
StockQuery StockRepository::productStockListQuery(const QString& businessId, bool onlyInStock) {
    QString sql =
        QStringLiteral("WITH ") + pendingStockDeltaSql() +
        QStringLiteral(
            ", stock_base AS (SELECT \"product_id\" AS product_id, SUM(COALESCE(\"current_stock\", 0)) AS "
            "synced_stock, "
            "SUM(COALESCE(\"stock_value\", 0)) AS stock_value FROM \"product_stock_summary\" "
            "WHERE \"business_id\" = ? GROUP BY \"product_id\"), "
            "stock_calc AS (SELECT product_id, SUM(synced) + SUM(delta) AS current_stock, SUM(value) AS "
            "current_stock_value "
            "FROM (SELECT product_id, synced_stock AS synced, 0 AS delta, stock_value AS value FROM stock_base "
            "UNION ALL SELECT product_id, 0, delta_qty, 0 FROM pending_delta) GROUP BY product_id) "
            "SELECT p.\"id\" AS id, p.\"name\" AS name, p.\"strength\" AS strength, p.\"purchase_price\" AS "
            "purchase_price, "
            "p.\"mrp_price\" AS mrp_price, p.\"barcode\" AS barcode, p.\"image\" AS image, "
            "p.\"min_stock_level\" AS min_stock_level, COALESCE(sc.current_stock, 0) AS current_stock, "
            "COALESCE(sc.current_stock_value, 0) AS current_stock_value, p.\"unit_id\" AS unit_id, u.\"name\" AS "
            "unit_name, "
            "c.\"name\" AS category_name, b.\"name\" AS brand_name, u.\"short_name\" AS unit_short_name, "
            "p.\"generic_name_id\" AS generic_id, g.\"name\" AS generic_name "
            "FROM \"products\" p LEFT JOIN stock_calc sc ON sc.product_id = p.\"id\" "
            "LEFT JOIN \"mst_tbl_units\" u ON u.\"id\" = p.\"unit_id\" "
            "LEFT JOIN \"product_categories\" c ON c.\"id\" = p.\"category_id\" "
            "LEFT JOIN \"product_brands\" b ON b.\"id\" = p.\"brand_id\" "
            "LEFT JOIN \"product_generic_names\" g ON g.\"id\" = p.\"generic_name_id\" "
            "WHERE p.\"business_id\" = ?");
    // Tests the raw column, not the COALESCE of the SELECT: a product without any stock row has
    // NULL here, and NULL > 0 is not true, so it drops out just as a stock of 0 does.
    if (onlyInStock) sql += QStringLiteral(" AND sc.current_stock > 0");
    sql += QStringLiteral(" ORDER BY p.\"name\" ASC");
    // Bound twice, once for the summary rows and once for the products.
    return {sql, {businessId, businessId}};
}

// The paged form of productStockListQuery, with the same columns. Stock, value and names are
// looked up by subqueries for each product instead of grouping the whole summary first, so a page
// need not wait for the totals of every product. The business id is always written ?1, which lets
// one bound value serve all its places.
database::engine::PagedQuerySpec StockRepository::productStockListPage(const QString& businessId, bool onlyInStock) {
    const QString with = QStringLiteral("WITH ") + pendingStockDeltaSql() + QStringLiteral(" ");
    const QString synced = QStringLiteral(
        "(SELECT SUM(COALESCE(s.\"current_stock\", 0)) FROM \"product_stock_summary\" s "
        "WHERE s.\"product_id\" = p.\"id\" AND s.\"business_id\" = ?1)");
    // One expression for both the shown stock and the in-stock test, so a listed product cannot
    // show a stock that fails the filter. Both sides need COALESCE: NULL plus a number is NULL,
    // and a product with only one of the two would lose its stock.
    const QString stock = QStringLiteral("(COALESCE(%1, 0) + COALESCE(pdl.delta_qty, 0))").arg(synced);
    // The business test is kept off its index so that the name index gives the order.
    const QString from = QStringLiteral(
        "FROM \"products\" p LEFT JOIN pending_delta pdl ON pdl.product_id = p.\"id\" "
        "WHERE +p.\"business_id\" = ?1");
    // Goes into the count and the rows alike; if only one had it, the number of rows would not
    // agree with the pages.
    const QString inStock = onlyInStock ? QStringLiteral(" AND ") + stock + QStringLiteral(" > 0") : QString();
    database::engine::PagedQuerySpec spec;
    // Without the filter the stock has no effect on which products are listed, so the count leaves
    // out the CTE and the join. It also writes the business test without the leading plus, leaving
    // its index open to use, since a count needs no order.
    spec.countSql = onlyInStock ? with + QStringLiteral("SELECT COUNT(*) ") + from + inStock
                                : QStringLiteral("SELECT COUNT(*) FROM \"products\" p WHERE p.\"business_id\" = ?1");
    // The id after the name makes the order complete: products with the same name would otherwise
    // have no fixed place and could show up on two pages or on none.
    spec.rowsSql =
        with +
        QStringLiteral(
            "SELECT p.\"id\" AS id, p.\"name\" AS name, p.\"strength\" AS strength, p.\"purchase_price\" AS "
            "purchase_price, p.\"mrp_price\" AS mrp_price, p.\"barcode\" AS barcode, p.\"image\" AS image, "
            "p.\"min_stock_level\" AS min_stock_level, %1 AS current_stock, "
            "COALESCE((SELECT SUM(COALESCE(s.\"stock_value\", 0)) FROM \"product_stock_summary\" s "
            "WHERE s.\"product_id\" = p.\"id\" AND s.\"business_id\" = ?1), 0) AS current_stock_value, "
            "p.\"unit_id\" AS unit_id, (SELECT u.\"name\" FROM \"mst_tbl_units\" u WHERE u.\"id\" = p.\"unit_id\") "
            "AS unit_name, (SELECT c.\"name\" FROM \"product_categories\" c WHERE c.\"id\" = p.\"category_id\") AS "
            "category_name, (SELECT b.\"name\" FROM \"product_brands\" b WHERE b.\"id\" = p.\"brand_id\") AS "
            "brand_name, (SELECT u.\"short_name\" FROM \"mst_tbl_units\" u WHERE u.\"id\" = p.\"unit_id\") AS "
            "unit_short_name, p.\"generic_name_id\" AS generic_id, (SELECT g.\"name\" FROM "
            "\"product_generic_names\" g WHERE g.\"id\" = p.\"generic_name_id\") AS generic_name ")
            .arg(stock) +
        from + inStock + QStringLiteral(" ORDER BY p.\"name\" ASC, p.\"id\" ASC");
    spec.params = {businessId};
    return spec;
}

namespace {

// The picker row of each product of `ranked` (rid, tier), with its current stock.
QString pickerRowsSql(const QString& business, const QString& order) {
    // `business` is the text of a placeholder, not the id itself, so it can be repeated in the
    // statement while the value is bound once.
    const QString synced = QStringLiteral(
                               "(SELECT SUM(COALESCE(s.\"current_stock\", 0)) FROM \"product_stock_summary\" s "
                               "WHERE s.\"product_id\" = p.\"id\" AND s.\"business_id\" = %1)")
                               .arg(business);
    // Needs `ranked` and `pending_delta` in the WITH before it. The joins to unit, category, brand
    // and generic name are left joins, so a product without one of them keeps its row with nulls.
    // The order is given by the caller and may name `r.tier`. The three texts go in with a single
    // arg call, which does not look for markers inside what it has just put in.
    return QStringLiteral(
               "SELECT p.\"id\" AS id, p.\"name\" AS name, p.\"strength\" AS strength, p.\"purchase_price\" AS "
               "purchase_price, p.\"mrp_price\" AS mrp_price, p.\"barcode\" AS barcode, p.\"image\" AS image, "
               "p.\"min_stock_level\" AS min_stock_level, "
               "(COALESCE(%1, 0) + COALESCE((SELECT delta_qty FROM pending_delta WHERE product_id = p.\"id\"), 0)) "
               "AS current_stock, "
               "COALESCE((SELECT SUM(COALESCE(s.\"stock_value\", 0)) FROM \"product_stock_summary\" s "
               "WHERE s.\"product_id\" = p.\"id\" AND s.\"business_id\" = %2), 0) AS current_stock_value, "
               "p.\"unit_id\" AS unit_id, u.\"name\" AS unit_name, c.\"name\" AS category_name, "
               "b.\"name\" AS brand_name, u.\"short_name\" AS unit_short_name, p.\"generic_name_id\" AS generic_id, "
               "g.\"name\" AS generic_name "
               "FROM ranked r JOIN \"products\" p ON p.rowid = r.rid "
               "LEFT JOIN \"mst_tbl_units\" u ON u.\"id\" = p.\"unit_id\" "
               "LEFT JOIN \"product_categories\" c ON c.\"id\" = p.\"category_id\" "
               "LEFT JOIN \"product_brands\" b ON b.\"id\" = p.\"brand_id\" "
               "LEFT JOIN \"product_generic_names\" g ON g.\"id\" = p.\"generic_name_id\" "
               "ORDER BY %3")
        .arg(synced, business, order);
}

// The stock as a test for a WHERE clause, for a product under the alias `p` and with
// `pending_delta` in the same WITH. It must stay the same sum as the `current_stock` of
// pickerRowsSql, or a search limited to products in stock could list one that shows 0.
QString currentStockSql(const QString& business) {
    return QStringLiteral(
               "(COALESCE((SELECT SUM(COALESCE(s.\"current_stock\", 0)) FROM \"product_stock_summary\" s "
               "WHERE s.\"product_id\" = p.\"id\" AND s.\"business_id\" = %1), 0) + "
               "COALESCE((SELECT delta_qty FROM pending_delta WHERE product_id = p.\"id\"), 0))")
        .arg(business);
}

// The id settles the order of products with the same name, so the same rows come back in the same
// order on each run.
const QString kProductOrder = QStringLiteral("p.\"name\" ASC, p.\"id\" ASC");

}  // namespace

// Search in two steps: `ranked` picks the matching products and their tier, then pickerRowsSql
// adds names, prices and stock to just those. The in-stock test is handed to the search together
// with the limit, not put on its result, where products out of stock could already have used up
// places.
StockQuery StockRepository::productSearchQuery(const QString& businessId, const QString& text, bool onlyInStock,
                                               int limit) {
    database::engine::SqlParams params;
    // Added before the search is set up, because both the business test and the stock test inside
    // `keep` carry its placeholder.
    const QString business = params.add(businessId);
    database::engine::PickerSearch search{
        .table = QStringLiteral("products"),
        .alias = QStringLiteral("p"),
        .display = QStringLiteral("name"),
        .second = QStringLiteral("barcode"),
        // The business test stays off its index: the search indexes choose the rows.
        .keep = QStringLiteral("+p.\"business_id\" = %1").arg(business) +
                (onlyInStock ? QStringLiteral(" AND %1 > 0").arg(currentStockSql(business)) : QString()),
        .order = kProductOrder,
        .limit = limit,
    };
    // The search is given the same `params` for its own values, so values() is read only at the
    // very end, when everything is bound.
    const QString ranked = database::engine::pickerSearchCte(search, database::engine::PickerRanking::dropdown, text,
                                                             params);
    // `pending_delta` has to share the WITH with the search, as the in-stock test inside it reads
    // from there. The tier comes before the name in the order, so a match of a better tier is not
    // pushed down by its name.
    const QString sql = QStringLiteral("WITH ") + pendingStockDeltaSql() + QStringLiteral(", ") + ranked +
                        QLatin1Char(' ') + pickerRowsSql(business, QStringLiteral("r.tier, ") + kProductOrder);
    return {sql, params.values()};
}

// The picker rows of given products, whatever their stock. They come back by name and not in the
// order of `productIds`; an id given twice yields one row, and an id that is unknown or belongs to
// another business yields none. Each id takes a bound variable of its own, so SQLite's limit on
// variables in a statement also limits the list.
StockQuery StockRepository::productStockOfQuery(const QString& businessId, const QStringList& productIds) {
    database::engine::SqlParams params;
    const QString business = params.add(businessId);
    QStringList ids;
    for (const QString& id : productIds) ids << params.add(id);
    // No ids: the list becomes IN (NULL), which matches no product, so the statement stays valid
    // and gives no rows.
    if (ids.isEmpty()) ids << QStringLiteral("NULL");
    // The same shape that the search gives, row id and tier, so that pickerRowsSql can be used for
    // both; the tier is a constant, as nothing is ranked here.
    const QString ranked = QStringLiteral(
                               "ranked AS (SELECT p.rowid AS rid, 0 AS tier FROM \"products\" p WHERE p.\"id\" IN (%1) "
                               "AND p.\"business_id\" = %2)")
                               .arg(ids.join(QStringLiteral(", ")), business);
    const QString sql = QStringLiteral("WITH ") + pendingStockDeltaSql() + QStringLiteral(", ") + ranked +
                        QLatin1Char(' ') + pickerRowsSql(business, kProductOrder);
    return {sql, params.values()};
}

// Matches the whole barcode exactly, unlike the text search. Nothing limits it to one product: all
// that share the barcode are returned, by name, also those without stock.
StockQuery StockRepository::productsWithBarcodeQuery(const QString& businessId, const QString& barcode) {
    database::engine::SqlParams params;
    const QString business = params.add(businessId);
    const QString code = params.add(barcode);
    const QString ranked = QStringLiteral(
                               "ranked AS (SELECT p.rowid AS rid, 0 AS tier FROM \"products\" p WHERE p.\"barcode\" = %1 "
                               "AND p.\"business_id\" = %2)")
                               .arg(code, business);
    const QString sql = QStringLiteral("WITH ") + pendingStockDeltaSql() + QStringLiteral(", ") + ranked +
                        QLatin1Char(' ') + pickerRowsSql(business, kProductOrder);
    return {sql, params.values()};
}

// Adds up the voucher lines per product and batch and keeps the groups with stock above 0. Opening
// 10, purchase 5 and sale return 1 make 16 in; purchase return 2, sale 6 and damage 1 make 9 out;
// the batch is listed with 7. Here the stock comes from the voucher lines on this device, waiting
// or not, so no pending delta is added; adding it would count the waiting lines twice.
StockQuery StockRepository::batchWiseStockQuery(const QString& businessId, const std::optional<QString>& productId,
                                                const std::optional<qint64>& expiryLimit) {
    QVariantList params;
    QString productFilter;
    QString datesFilter;
    if (productId) {
        // One product: its batch dates only, not every batch's of the business.
        datesFilter = QStringLiteral(" WHERE \"product_id\" = ?");
        productFilter = QStringLiteral(" AND d.\"product_id\" = ?");
        // Twice, because the dates filter is put into both the `opening` and the `bought` CTE.
        params << *productId << *productId;
    }
    // The order follows the text: the two date filters, then the business, then the product test
    // after it, and the expiry limit last of all.
    params << businessId;
    if (productId) params << *productId;
    // `opening` and `bought` are grouped to one row per product and batch before they are joined;
    // joined row by row, a batch bought three times would have each of its voucher lines counted
    // three times. Dates of the opening entry win over those of the purchase. AVG skips the NULL
    // that the CASE gives for other kinds, so purchase lines at 10 and 14 with a sale at 20
    // average to 12; each line weighs the same, whatever its quantity.
    QString sql =
        QStringLiteral(
            "WITH opening AS (SELECT \"product_id\", \"batch_no\", MIN(\"exp_date\") AS exp_date, MIN(\"mfg_date\") AS "
            "mfg_date "
            "FROM \"product_opening_entry\"%4 GROUP BY \"product_id\", \"batch_no\"), "
            "bought AS (SELECT \"product_id\", \"batch_no\", MIN(\"exp_date\") AS exp_date, MIN(\"mfg_date\") AS "
            "mfg_date "
            "FROM \"purchase_details\"%4 GROUP BY \"product_id\", \"batch_no\"), "
            "grouped AS (SELECT p.*, %1, COALESCE(d.\"batch_no\", '') AS stock_batch, "
            // A batch's price is what it cost: its opening and purchase rows.
            "COALESCE(AVG(CASE WHEN tt.\"content_key\" IN ('product_opening_entry', 'purchase') THEN d.\"unit_price\" "
            "END), 0) "
            "AS unit_price, COALESCE(o.mfg_date, bo.mfg_date) AS batch_entry_date, "
            "COALESCE(o.exp_date, bo.exp_date) AS batch_exp_date, "
            "SUM(CASE WHEN tt.\"content_key\" = 'product_opening_entry' THEN d.\"quantity\" ELSE 0 END) AS "
            "total_op_qty, "
            "SUM(CASE WHEN tt.\"content_key\" = 'purchase' THEN d.\"quantity\" ELSE 0 END) AS total_purchase_qty, "
            "SUM(CASE WHEN tt.\"content_key\" = 'purchase_return' THEN d.\"quantity\" ELSE 0 END) AS total_pr_qty, "
            "SUM(CASE WHEN tt.\"content_key\" = 'sale' THEN d.\"quantity\" ELSE 0 END) AS total_sales_qty, "
            "SUM(CASE WHEN tt.\"content_key\" = 'sale_return' THEN d.\"quantity\" ELSE 0 END) AS total_sr_qty, "
            "SUM(CASE WHEN tt.\"content_key\" = 'product_damage' THEN d.\"quantity\" ELSE 0 END) AS total_damage_qty "
            "FROM \"transaction_detail\" d JOIN \"transaction\" t ON t.\"id\" = d.\"transaction_id\" "
            "JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\" "
            "JOIN \"products\" p ON p.\"id\" = d.\"product_id\" JOIN \"mst_tbl_units\" u ON u.\"id\" = p.\"unit_id\" "
            // Stock without a batch (null or empty: one group) takes no batch dates.
            "LEFT JOIN opening o ON o.\"product_id\" = d.\"product_id\" AND o.\"batch_no\" = d.\"batch_no\" "
            "AND COALESCE(d.\"batch_no\", '') <> '' "
            "LEFT JOIN bought bo ON bo.\"product_id\" = d.\"product_id\" AND bo.\"batch_no\" = d.\"batch_no\" "
            "AND COALESCE(d.\"batch_no\", '') <> '' "
            "WHERE tt.\"content_key\" IN %2 AND p.\"business_id\" = ?%3 "
            "GROUP BY d.\"product_id\", p.\"unit_id\", stock_batch, batch_entry_date, batch_exp_date) "
            "SELECT (total_op_qty + total_purchase_qty + total_sr_qty) - (total_pr_qty + total_sales_qty + "
            "total_damage_qty) "
            "AS current_stock, grouped.*, stock_batch AS batch_no, batch_entry_date AS entry_date, "
            "batch_exp_date AS exp_date FROM grouped "
            "WHERE (total_op_qty + total_purchase_qty + total_sr_qty) - (total_pr_qty + total_sales_qty + "
            "total_damage_qty) > 0")
            .arg(kUnitColumns, kMovementKeys, productFilter, datesFilter);
    // The limit itself is not included, and a batch whose expiry is null or 0 is left out as
    // having none. Batches that have already expired pass too; a caller that does not want them
    // drops them afterwards, as watchProductsWithExpiringBatches can.
    if (expiryLimit) {
        sql += QStringLiteral(" AND batch_exp_date IS NOT NULL AND batch_exp_date <> 0 AND batch_exp_date < ?");
        params << *expiryLimit;
    }
    return {sql, params};
}

// The unsold rest of each lot without batch, oldest first. Everything sold is taken from the
// oldest lots: with lots of 10 and 5 and 12 sold, the running totals are 10 and 15, so the first
// lot is gone and the second keeps min(5, 15 - 12) = 3. Lots and sales are matched per unit,
// without converting between units, and IS lets lines with a null unit match each other. Opening
// lots take the product's present prices, purchase lots those of their line.
StockQuery StockRepository::fifoStockLotsQuery(const QString& businessId, const QString& productId,
                                               const std::optional<QString>& saleLineId) {
    // The window spells out ROWS because the default frame counts lots of equal date and price
    // together: two such lots of 5 would both get a running total of 10 instead of 5 and 10, and
    // the rest of each would come out wrong.
    QString sql = QStringLiteral(
        "WITH stock_in AS ("
        "SELECT poe.\"product_id\" AS product_id, p.\"unit_id\" AS unit_id, poe.\"quantity\" AS quantity, "
        "p.\"purchase_price\" AS unit_price, p.\"mrp_price\" AS mrp_price, p.\"sale_price\" AS sale_price, "
        "0 AS discount, poe.\"created_at\" AS entry_date FROM \"product_opening_entry\" poe "
        "JOIN \"products\" p ON p.\"id\" = poe.\"product_id\" AND p.\"business_id\" = poe.\"business_id\" "
        "WHERE poe.\"product_id\" = ? AND COALESCE(poe.\"batch_no\", '') = '' "
        "UNION ALL SELECT pd.\"product_id\", pd.\"unit_id\", pd.\"quantity\", pd.\"price\", pd.\"mrp_price\", "
        "pd.\"sale_price\", COALESCE(pd.\"discount\", 0), pu.\"created_at\" FROM \"purchase_details\" pd "
        "JOIN \"purchases\" pu ON pu.\"id\" = pd.\"purchase_id\" "
        "WHERE pd.\"product_id\" = ? AND COALESCE(pd.\"batch_no\", '') = ''), "
        "stock_out AS (SELECT sd.\"product_id\" AS product_id, sd.\"unit_id\" AS unit_id, SUM(sd.\"quantity\") AS "
        "total_out "
        "FROM \"sale_details\" sd JOIN \"sales\" s ON s.\"id\" = sd.\"sale_id\" "
        "WHERE sd.\"product_id\" = ? AND COALESCE(sd.\"batch_no\", '') = '' GROUP BY sd.\"product_id\", "
        "sd.\"unit_id\"), "
        "running AS (SELECT i.*, ROW_NUMBER() OVER lots AS rn, SUM(i.quantity) OVER (lots ROWS BETWEEN UNBOUNDED "
        "PRECEDING AND CURRENT ROW) AS cumulative_in, COALESCE(so.total_out, 0) AS total_out FROM stock_in i "
        "LEFT JOIN stock_out so ON so.product_id = i.product_id AND so.unit_id IS i.unit_id "
        "WINDOW lots AS (PARTITION BY i.product_id, i.unit_id ORDER BY i.entry_date, i.unit_price)), "
        "remaining AS (SELECT *, MAX(0, MIN(quantity, cumulative_in - total_out)) AS remaining_qty FROM running "
        "WHERE cumulative_in - total_out > 0) "
        "SELECT r.product_id AS product_id, p.\"name\" AS product_name, r.unit_id AS unit_id, u.\"name\" AS unit_name, "
        "r.remaining_qty AS quantity, ((r.unit_price * r.remaining_qty) - r.discount) / r.remaining_qty AS unit_price, "
        "r.mrp_price AS mrp_price, r.sale_price AS sale_price, (r.unit_price * r.remaining_qty) - r.discount AS "
        "stock_value, "
        "'' AS transaction_type, r.rn AS serial FROM remaining r JOIN \"products\" p ON p.\"id\" = r.product_id "
        "AND p.\"business_id\" = ? "
        "LEFT JOIN \"mst_tbl_units\" u ON u.\"id\" = r.unit_id WHERE r.remaining_qty > 0");
    // The product for the opening entries, the purchases and the sales, then the business of the
    // final join.
    QVariantList params{productId, productId, productId, businessId};
    // ROW_NUMBER starts at 1, so serial 0 sorts before every lot. A line without batch is already
    // part of the total sold, and this row gives its quantity back: from a lot of 10 with this
    // line's 4 sold, 6 are left in the lot and 4 come from the line, so 10 can be chosen again.
    // Its MRP and sale price are 0 here.
    if (saleLineId) {
        // The sale line being edited comes first (serial 0), at its own cost.
        sql += QStringLiteral(
            " UNION ALL SELECT sd.\"product_id\", p.\"name\", sd.\"unit_id\", u.\"name\", sd.\"quantity\", "
            "sd.\"purchase_price\", 0, 0, 0, '', 0 FROM \"sale_details\" sd JOIN \"products\" p ON p.\"id\" = "
            "sd.\"product_id\" AND p.\"business_id\" = ? "
            "LEFT JOIN \"mst_tbl_units\" u ON u.\"id\" = sd.\"unit_id\" WHERE sd.\"id\" = ?");
        params << businessId << *saleLineId;
    }
    // Added last because it orders the whole UNION, including the edited line; put before the
    // UNION ALL it would not be valid SQL. The name `serial` comes from the first SELECT.
    sql += QStringLiteral(" ORDER BY serial ASC");
    return {sql, params};
}

// Prices of a batch from two sources: a purchase line carries its own, while an opening entry has
// none here and takes the product's present prices. UNION, not UNION ALL, folds lines with equal
// prices, dates and unit into one row.
StockQuery StockRepository::batchPricesQuery(const QString& businessId, const QString& batchNo,
                                             const QString& productId) {
    // Each half binds business, product, batch in that order, although the method takes the batch
    // number before the product id. All are strings, so a mix-up would compile and simply find
    // nothing.
    return {QStringLiteral(
                "SELECT pd.\"product_id\" AS product_id, pd.\"batch_no\" AS batch_no, pd.\"price\" AS purchase_price, "
                "pd.\"mrp_price\" AS mrp_price, pd.\"sale_price\" AS sale_price, pd.\"mfg_date\" AS mfg_date, "
                "pd.\"exp_date\" AS exp_date, pd.\"unit_id\" AS unit_id FROM \"purchase_details\" pd "
                "JOIN \"purchases\" pu ON pu.\"id\" = pd.\"purchase_id\" "
                "JOIN \"products\" pp ON pp.\"id\" = pd.\"product_id\" AND pp.\"business_id\" = ? "
                "WHERE pd.\"product_id\" = ? AND pd.\"batch_no\" = ? "
                "UNION SELECT poe.\"product_id\", poe.\"batch_no\", p.\"purchase_price\", p.\"mrp_price\", "
                "p.\"sale_price\", "
                "poe.\"mfg_date\", poe.\"exp_date\", p.\"unit_id\" FROM \"product_opening_entry\" poe "
                "JOIN \"products\" p ON p.\"id\" = poe.\"product_id\" AND p.\"business_id\" = ? "
                "WHERE poe.\"product_id\" = ? AND poe.\"batch_no\" = ?"),
            {businessId, productId, batchNo, businessId, productId, batchNo}};
}

// A serial is available when it was neither sold nor returned, or when its latest return is later
// than its latest sale: sold at 100 and returned at 200 it is available, sold again at 300 it is
// not, and at equal times it is not either. One that went back to the supplier or was damaged is
// out whatever its sales say. The final rows come from "product_serial", so a serial known only
// from a sale return gives no row.
StockQuery StockRepository::availableSerialsQuery(const QString& businessId, const QString& productId) {
    return {
        QStringLiteral(
            "WITH latest_sale AS (SELECT \"serial_no\", MAX(\"created_at\") AS last_sale_at FROM "
            "\"sale_product_serial\" "
            "WHERE \"product_id\" = ? GROUP BY \"serial_no\"), "
            "latest_return AS (SELECT \"serial_no\", MAX(\"created_at\") AS last_return_at "
            "FROM \"sale_return_product_serial\" WHERE \"product_id\" = ? GROUP BY \"serial_no\"), "
            "combined AS (SELECT \"serial_no\" FROM \"product_serial\" WHERE \"product_id\" = ? "
            "UNION SELECT \"serial_no\" FROM \"sale_return_product_serial\" WHERE \"product_id\" = ?) "
            "SELECT ps.* FROM combined c JOIN \"product_serial\" ps ON ps.\"serial_no\" = c.\"serial_no\" "
            "AND ps.\"product_id\" = ? "
            "JOIN \"products\" p ON p.\"id\" = ps.\"product_id\" AND p.\"business_id\" = ? "
            "LEFT JOIN latest_sale ls ON ls.\"serial_no\" = c.\"serial_no\" "
            "LEFT JOIN latest_return lr ON lr.\"serial_no\" = c.\"serial_no\" "
            "WHERE ((ls.last_sale_at IS NULL AND lr.last_return_at IS NULL) "
            "OR (lr.last_return_at IS NOT NULL AND (ls.last_sale_at IS NULL OR lr.last_return_at > ls.last_sale_at))) "
            "AND c.\"serial_no\" NOT IN (SELECT \"serial_no\" FROM \"purchase_return_product_serial\" WHERE "
            "\"product_id\" = ?) "
            "AND c.\"serial_no\" NOT IN (SELECT \"serial_no\" FROM \"damage_product_serial\" WHERE \"product_id\" = "
            "?)"),
        QVariantList{productId, productId, productId, productId, productId, businessId, productId, productId}};
}

// Reads once and answers the product with its stock. Besides an unknown id, a product of another
// business or one without its unit row also ends as kProductNotFound, because the statement then
// has no row.
RepositoryResult<products::Product> StockRepository::getCurrentStock(const QString& businessId,
                                                                     const QString& productId) const {
    // The lambda names its result type because it returns either a failure or a product, from
    // which no common type could be deduced.
    return database::runRepositoryOperation(
        logger_, QStringLiteral("getCurrentStock"), kStockReadFailed, [&]() -> RepositoryResult<products::Product> {
            const StockQuery q = currentStockQuery(businessId, productId);
            const auto rows = database::engine::toResultRows(client_.select(q.sql, q.params));
            // Has to come before rows.front(), which is undefined on an empty vector.
            if (rows.empty()) return database::RepositoryFailure{kProductNotFound};
            return productFromCurrentStockRow(rows.front());
        });
}

WatchSubscription StockRepository::watchProductStockList(const QString& businessId, bool onlyInStock,
                                                         StockItemsCallback onData, ErrorCallback onError) const {
    return watchStockItems(client_, productStockListQuery(businessId, onlyInStock), std::move(onData), onError);
}

// Reads once, although it returns a subscription like the watches: no tables are named, so later
// commits are not followed. The result still comes through `onData`.
WatchSubscription StockRepository::readProductsWithBarcode(const QString& businessId, const QString& barcode,
                                                           StockItemsCallback onData, ErrorCallback onError) const {
    const StockQuery q = productsWithBarcodeQuery(businessId, barcode);
    return database::startWatch(
        [&] {
            // `onData` is moved out here, so the lambda can be run only once. It also refers to
            // this method's locals and parameters, and so must run before the method returns.
            return client_.readMapped<QList<ProductStockItem>>(q.sql, q.params,
                                                               mapRows<ProductStockItem>(productStockItemFromRow),
                                                               std::move(onData), onError);
        },
        onError);
}

// Watches one search text: the text is bound into the statement, so another text needs a new
// watch. The limit is left to the default of productSearchQuery.
WatchSubscription StockRepository::watchProductSearch(const QString& businessId, const QString& text,
                                                      bool onlyInStock, StockItemsCallback onData,
                                                      ErrorCallback onError) const {
    return watchStockItems(client_, productSearchQuery(businessId, text, onlyInStock), std::move(onData), onError);
}

// Without a product id it covers every product of the business. No expiry limit is passed, so
// batches without expiry and the stock without batch are included.
WatchSubscription StockRepository::watchBatchWiseStock(const QString& businessId,
                                                       const std::optional<QString>& productId, BatchesCallback onData,
                                                       ErrorCallback onError) const {
    return database::watchMappedQuery<QList<products::BatchStock>>(
        client_, batchWiseStockQuery(businessId, productId, std::nullopt), kBatchStockTables,
        mapRows<products::BatchStock>(batchStockFromRow), std::move(onData), onError);
}

// Turns the rows, one per batch, into one product each with its expiring batches in
// `currentBatchStock`. `expiryLimit` is an exclusive upper bound applied in the SQL, while the
// test for expired batches is made here, on the mapped rows.
WatchSubscription StockRepository::watchProductsWithExpiringBatches(const QString& businessId, qint64 expiryLimit,
                                                                    bool excludeExpired, ProductsCallback onData,
                                                                    ErrorCallback onError) const {
    const StockQuery q = batchWiseStockQuery(businessId, std::nullopt, expiryLimit);
    // Captures just the flag, by value, because the mapper is kept by the watch and runs again
    // after this method has returned.
    auto map = [excludeExpired](const QueryResult& result) {
        QList<products::Product> list;
        // Where each product stands in `list`. A position stays right while the list grows,
        // whereas a pointer or reference to an element could be left dangling by an append. With
        // it the rows of one product need not follow each other, which matters as the statement
        // sets no order.
        QHash<QString, qsizetype> positionById;
        for (const ResultRow& row : database::engine::toResultRows(result)) {
            const products::BatchStock batch = batchStockFromRow(row);
            // Skipped before the product is looked up or added, so a product whose batches have
            // all expired is not listed with an empty batch list. As this is tested when rows are
            // mapped, a batch that expires while nothing is committed stays until the next run.
            if (excludeExpired && isBatchExpired(batch)) continue;
            const auto found = positionById.constFind(batch.productId);
            if (found != positionById.constEnd()) {
                list[*found].currentBatchStock.append(batch);
                continue;
            }
            // The row repeats the product's and unit's columns for each batch, so the first row is
            // enough to build the product. The brand is none because the statement does not join
            // the brands.
            products::Product product = productFromStockRow(row, unitFromStockRow(row), std::nullopt);
            product.currentBatchStock = {batch};
            // Must come before the append: the size at this point is the position the product is
            // about to take.
            positionById.insert(batch.productId, list.size());
            list.append(std::move(product));
        }
        return list;
    };
    return database::watchMappedQuery<QList<products::Product>>(client_, q, kBatchStockTables, std::move(map),
                                                                std::move(onData), onError);
}

// Follows all six tables the statement reads, so that a sale, a return or a damage entry each
// bring the list up to date.
WatchSubscription StockRepository::watchAvailableSerials(const QString& businessId, const QString& productId,
                                                         SerialsCallback onData, ErrorCallback onError) const {
    return database::watchMappedQuery<QList<products::ProductSerial>>(
        client_, availableSerialsQuery(businessId, productId),
        tablesOf({"product_serial", "products", "sale_product_serial", "sale_return_product_serial",
                  "purchase_return_product_serial", "damage_product_serial"}),
        mapRows<products::ProductSerial>(productSerialFromRow), std::move(onData), onError);
}

// An empty result and a failed read are kept apart: success holding none means there are no lots,
// while a failure means the read itself went wrong.
RepositoryResult<std::optional<QList<FifoStockLot>>> StockRepository::readFifoStockLots(
    const QString& businessId, const QString& productId, const std::optional<QString>& saleLineId) const {
    return database::runRepositoryOperation(logger_, QStringLiteral("read stock lots"), kStockReadFailed, [&] {
        const StockQuery q = fifoStockLotsQuery(businessId, productId, saleLineId);
        return fifoLotsFromRows(database::engine::toResultRows(client_.select(q.sql, q.params)));
    });
}

// A batch can have several price rows, but batchPricesFromRows looks at the first one only. A
// batch that is not found is a success holding none, not a failure.
RepositoryResult<std::optional<BatchPrices>> StockRepository::readBatchPrices(const QString& businessId,
                                                                              const QString& batchNo,
                                                                              const QString& productId) const {
    return database::runRepositoryOperation(logger_, QStringLiteral("read batch prices"), kStockReadFailed, [&] {
        const StockQuery q = batchPricesQuery(businessId, batchNo, productId);
        return batchPricesFromRows(database::engine::toResultRows(client_.select(q.sql, q.params)));
    });
}

// The same statement as watchBatchWiseStock, read once for one product. A row that does not fit
// makes the reader throw, so the whole read fails; rows of stock lots that do not fit are skipped
// instead.
RepositoryResult<QList<products::BatchStock>> StockRepository::readBatchWiseStock(const QString& businessId,
                                                                                const QString& productId) const {
    return database::runRepositoryOperation(logger_, QStringLiteral("read batch-wise stock"), kStockReadFailed, [&] {
        const StockQuery q = batchWiseStockQuery(businessId, productId, std::nullopt);
        QList<products::BatchStock> list;
        for (const ResultRow& row : database::engine::toResultRows(client_.select(q.sql, q.params)))
            list.append(batchStockFromRow(row));
        return list;
    });
}

// The one-time form of watchAvailableSerials, sharing its statement so that both apply the same
// rules of availability. No serials gives an empty list, not a failure.
RepositoryResult<QList<products::ProductSerial>> StockRepository::readAvailableSerials(
    const QString& businessId, const QString& productId) const {
    return database::runRepositoryOperation(logger_, QStringLiteral("read available serials"), kStockReadFailed, [&] {
        const StockQuery q = availableSerialsQuery(businessId, productId);
        QList<products::ProductSerial> list;
        for (const ResultRow& row : database::engine::toResultRows(client_.select(q.sql, q.params)))
            list.append(productSerialFromRow(row));
        return list;
    });
}

namespace {
// The unit price of a product's latest purchase or opening line (business, product id). The two
// kinds by content key, never by a fixed id.
QString lastPurchasePricesQuery() {
    // Latest goes by the voucher's date, not by when the line was entered, so a purchase entered
    // today but dated last month does not replace a newer one. readLastUnitPrice takes the price
    // by position, so the order of the two selected columns must stay.
    return QStringLiteral(
        "SELECT d.\"product_id\", d.\"unit_price\" FROM \"transaction_detail\" d "
        "JOIN \"transaction\" t ON t.\"id\" = d.\"transaction_id\" "
        "JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\" "
        "JOIN \"products\" p ON p.\"id\" = d.\"product_id\" AND p.\"business_id\" = ? "
        "WHERE d.\"product_id\" = ? AND tt.\"content_key\" IN ('purchase', 'product_opening_entry') "
        "ORDER BY t.\"transaction_date\" DESC LIMIT 1");
}
}  // namespace

// Answers none both when the product was neither bought nor opened and when the latest line has no
// price. It does not look further back for an older line with a price, as the statement returns a
// single row.
RepositoryResult<std::optional<double>> StockRepository::readLastUnitPrice(const QString& businessId,
                                                                           const QString& productId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read last unit price"), kStockReadFailed, [&]() -> std::optional<double> {
            const auto row = client_.getFirstOrNull(lastPurchasePricesQuery(), {businessId, productId});
            if (!row || row->value(1).isNull()) return std::nullopt;
            return row->value(1).toDouble();
        });
}

}  // namespace stock
