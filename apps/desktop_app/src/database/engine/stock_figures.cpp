#include "database/engine/stock_figures.h"

#include "database/engine/derived_tables.h"
#include "database/engine/party_figures.h"

namespace database::engine {

namespace {

// The key of a line row on one side ("new" or "old"): its business and product.
QString lineKey(const char* side, const char* product = "product_id") {
    return QStringLiteral("SELECT %1.\"business_id\" AS business_id, %1.\"%2\" AS product_id "
                          "WHERE %1.\"%2\" IS NOT NULL AND %1.\"business_id\" IS NOT NULL")
        .arg(QLatin1String(side), QLatin1String(product));
}

// The keys of the lines of a voucher header on one side.
QString headerKeys(const char* side, const char* lines, const char* header) {
    return QStringLiteral("SELECT DISTINCT \"business_id\" AS business_id, \"product_id\" AS product_id FROM \"%2\" "
                          "WHERE \"%3\" = %1.\"id\" AND \"product_id\" IS NOT NULL AND \"business_id\" IS NOT NULL")
        .arg(QLatin1String(side), QLatin1String(lines), QLatin1String(header));
}

DerivedSource line(const char* table, std::initializer_list<const char*> columns) {
    return {QString::fromLatin1(table), lineKey("new"), lineKey("old"), anyColumnChanged(columns)};
}

DerivedSource header(const char* table, const char* lines, const char* key, std::initializer_list<const char*> columns) {
    return {QString::fromLatin1(table), headerKeys("new", lines, key), headerKeys("old", lines, key),
            anyColumnChanged(columns)};
}

EngineTable derived(const QString& name, DerivedFigures figures) {
    figures.keyColumns = {QStringLiteral("business_id"), QStringLiteral("product_id")};
    return derivedEngineTable(name, std::move(figures));
}

const char* const kDeleteKeys = "DELETE FROM \"%1\" WHERE (business_id, product_id) IN ({keys}); ";

// The statements that keep a row of `table` (its key columns, a `value` column and a `lines`
// count) as a line row comes (`side` "new") or goes ("old"): its quantity added or taken away, and
// the row gone with its last line. A line without a business, product or (with `unit`) unit
// counts nowhere. So a sale line's save adds to its product's figures instead of summing the
// product's whole history again.
QString countedLine(const char* table, const char* value, bool unit, const char* side) {
    const QString t = QString::fromLatin1(table);
    const QString v = QString::fromLatin1(value);
    const QString s = QString::fromLatin1(side);
    const QString key = QStringLiteral("business_id = %1.\"business_id\" AND product_id = %1.\"product_id\"").arg(s) +
                        (unit ? QStringLiteral(" AND unit_id = %1.\"unit_id\"").arg(s) : QString());
    if (s == QStringLiteral("old"))
        return QStringLiteral("UPDATE \"%1\" SET %2 = %2 - COALESCE(old.\"quantity\", 0), lines = lines - 1 WHERE %3; "
                              "DELETE FROM \"%1\" WHERE %3 AND lines <= 0; ")
            .arg(t, v, key);
    return QStringLiteral("INSERT INTO \"%1\" (business_id, product_id, %3%2, lines) SELECT new.\"business_id\", "
                          "new.\"product_id\", %4COALESCE(new.\"quantity\", 0), 1 WHERE new.\"business_id\" IS NOT NULL "
                          "AND new.\"product_id\" IS NOT NULL%5 ON CONFLICT DO UPDATE SET %2 = %2 + excluded.%2, "
                          "lines = lines + 1; ")
        .arg(t, v, unit ? QStringLiteral("unit_id, ") : QString(), unit ? QStringLiteral("new.\"unit_id\", ") : QString(),
             unit ? QStringLiteral(" AND new.\"unit_id\" IS NOT NULL") : QString());
}

// A line source whose rows are counted into `table` as they come and go (countedLine).
DerivedSource countedSource(const char* source, std::initializer_list<const char*> columns, const char* table,
                            const char* value, bool unit) {
    DerivedSource d = line(source, columns);
    d.newRow = countedLine(table, value, unit, "new");
    d.oldRow = countedLine(table, value, unit, "old");
    return d;
}

EngineTable saleTotals() {
    DerivedFigures f;
    f.createStatements = {
        QStringLiteral("CREATE TABLE \"product_sale_totals\" (business_id TEXT NOT NULL, product_id TEXT NOT NULL, "
                       "sale_qty REAL NOT NULL, lines INTEGER NOT NULL, PRIMARY KEY (business_id, product_id)) "
                       "WITHOUT ROWID"),
        QStringLiteral("CREATE INDEX \"product_sale_totals_by_qty\" ON \"product_sale_totals\" (business_id, sale_qty)"),
    };
    // Made (after a large apply, and first) by summing the lines from their business index; kept by
    // each line as it comes and goes. A product whose lines have no quantity has 0 (its lines
    // make it a seller).
    f.refresh = QString::fromLatin1(kDeleteKeys).arg(kProductSaleTotals) +
                QStringLiteral(
                    "INSERT INTO \"product_sale_totals\" (business_id, product_id, sale_qty, lines) "
                    "SELECT k.business_id, k.product_id, COALESCE(SUM(sd.\"quantity\"), 0), COUNT(*) FROM ({keys}) k "
                    "CROSS JOIN \"sale_details\" sd ON sd.\"business_id\" = k.business_id "
                    "AND sd.\"product_id\" = k.product_id GROUP BY k.business_id, k.product_id;");
    f.fill = QStringLiteral(
        "INSERT INTO \"product_sale_totals\" (business_id, product_id, sale_qty, lines) SELECT \"business_id\", "
        "\"product_id\", COALESCE(SUM(\"quantity\"), 0), COUNT(*) FROM \"sale_details\" WHERE \"product_id\" IS NOT NULL "
        "AND \"business_id\" IS NOT NULL GROUP BY \"business_id\", \"product_id\"");
    f.rowRefresh = QString();
    f.sources = {countedSource("sale_details", {"quantity", "product_id", "business_id"}, "product_sale_totals",
                               "sale_qty", false)};
    return derived(kProductSaleTotals, std::move(f));
}

// The stock total's FIFO per (business, product) over the layers of the keys' products (all of
// them when not `keyed`): in-layers numbered within their (product, unit) by entry date, then unit
// price; each keeps what the total out leaves. Keyed, each kind of row is found from the keys
// (CROSS JOIN keeps them the outer loop) by its product ("+" keeps the business indexes out of
// the choice), the sale lines' sums per unit ("product_unit_sales") by their business and product.
QString fifoInsert(bool keyed) {
    // The rows of `table` as `alias`: of the keys' products, or all with a product and business.
    auto rows = [keyed](const char* table, const char* alias, bool byBusinessToo = false) {
        if (!keyed)
            return QStringLiteral("\"%1\" %2").arg(QLatin1String(table), QLatin1String(alias));
        return QStringLiteral("k CROSS JOIN \"%1\" %2 ON %2.\"product_id\" = k.product_id AND %3%2.\"business_id\" = "
                              "k.business_id")
            .arg(QLatin1String(table), QLatin1String(alias), byBusinessToo ? QString() : QStringLiteral("+"));
    };
    auto having = [keyed](const char* alias) {
        return keyed ? QString()
                     : QStringLiteral(" WHERE %1.\"product_id\" IS NOT NULL AND %1.\"business_id\" IS NOT NULL")
                           .arg(QLatin1String(alias));
    };
    // A layer without a price adds nothing to the value, as in a sum over all layers. A layer is
    // valued at its cost per unit: a purchase line's discount is shared over its units, so a layer
    // half sold keeps half of it; a sale return's discount was the customer's, not a cost, and its
    // units go back at their purchase price.
    return QStringLiteral(
               "INSERT INTO \"product_fifo_stock\" (business_id, product_id, current_stock, current_stock_value) "
               "SELECT business_id, product_id, SUM(remaining_qty), "
               "COALESCE(SUM((unit_price - unit_discount) * remaining_qty), 0) "
               "FROM (") +
           (keyed ? QStringLiteral("WITH k AS MATERIALIZED ({keys}), ") : QStringLiteral("WITH ")) +
           QStringLiteral(
               "stock_in AS ("
               "SELECT oe.\"business_id\" AS business_id, oe.\"product_id\" AS product_id, p.\"unit_id\" AS unit_id, "
               "COALESCE(oe.\"quantity\", 0) AS quantity, COALESCE(p.\"purchase_price\", 0) AS unit_price, "
               "0 AS unit_discount, oe.\"created_at\" AS entry_date FROM %1 "
               "INNER JOIN \"products\" p ON p.\"id\" = oe.\"product_id\" AND p.\"business_id\" = oe.\"business_id\"%2 "
               "UNION ALL SELECT pd.\"business_id\", pd.\"product_id\", pd.\"unit_id\", pd.\"quantity\", pd.\"price\", "
               "CASE WHEN pd.\"quantity\" > 0 THEN COALESCE(pd.\"discount\", 0) / pd.\"quantity\" ELSE 0 END, "
               "pu.\"created_at\" FROM %3 "
               "INNER JOIN \"purchases\" pu ON pu.\"id\" = pd.\"purchase_id\"%4 "
               "UNION ALL SELECT rd.\"business_id\", rd.\"product_id\", rd.\"unit_id\", rd.\"quantity\", "
               "COALESCE(rd.\"purchase_price\", 0), 0, sr.\"created_at\" FROM %5 "
               "INNER JOIN \"sale_returns\" sr ON sr.\"id\" = rd.\"sale_return_id\"%6), ")
               .arg(rows("product_opening_entry", "oe"), having("oe"), rows("purchase_details", "pd"), having("pd"),
                    rows("sale_return_details", "rd"), having("rd")) +
           QStringLiteral(
               "stock_out_sum AS (SELECT business_id, product_id, unit_id, SUM(quantity) AS total_out FROM ("
               "SELECT us.business_id AS business_id, us.product_id AS product_id, us.unit_id AS unit_id, "
               "us.quantity AS quantity FROM %1%2 "
               "UNION ALL SELECT d.\"business_id\", d.\"product_id\", d.\"unit_id\", SUM(d.\"quantity\") FROM %3%4 "
               "GROUP BY d.\"business_id\", d.\"product_id\", d.\"unit_id\" "
               "UNION ALL SELECT prd.\"business_id\", prd.\"product_id\", prd.\"unit_id\", SUM(prd.\"quantity\") FROM %5 "
               "INNER JOIN \"purchase_returns\" pr ON pr.\"id\" = prd.\"purchase_return_id\"%6 "
               "GROUP BY prd.\"business_id\", prd.\"product_id\", prd.\"unit_id\") "
               "GROUP BY business_id, product_id, unit_id), ")
               .arg(rows("product_unit_sales", "us", true), QString(), rows("product_damages", "d"), having("d"),
                    rows("purchase_return_details", "prd"), having("prd")) +
           QStringLiteral(
               "running_fifo AS (SELECT i.business_id, i.product_id, i.quantity, i.unit_price, i.unit_discount, "
               "COALESCE(o.total_out, 0) AS total_out, SUM(i.quantity) OVER (PARTITION BY i.business_id, i.product_id, "
               "i.unit_id ORDER BY i.entry_date, i.unit_price ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) "
               "AS cumulative_in FROM stock_in i LEFT JOIN stock_out_sum o ON o.business_id = i.business_id "
               "AND o.product_id = i.product_id AND o.unit_id = i.unit_id) "
               "SELECT business_id, product_id, unit_price, unit_discount, "
               "MAX(0, MIN(quantity, cumulative_in - total_out)) AS remaining_qty FROM running_fifo "
               "WHERE cumulative_in - total_out > 0) WHERE remaining_qty > 0 GROUP BY business_id, product_id;");
}

EngineTable fifoStock() {
    DerivedFigures f;
    f.createStatements = {QStringLiteral(
        "CREATE TABLE \"product_fifo_stock\" (business_id TEXT NOT NULL, product_id TEXT NOT NULL, "
        "current_stock REAL NOT NULL, current_stock_value REAL NOT NULL, PRIMARY KEY (business_id, product_id)) "
        "WITHOUT ROWID"),
        QStringLiteral("CREATE TABLE \"product_unit_sales\" (business_id TEXT NOT NULL, product_id TEXT NOT NULL, "
                       "unit_id TEXT NOT NULL, quantity REAL NOT NULL, lines INTEGER NOT NULL, "
                       "PRIMARY KEY (business_id, product_id, unit_id)) WITHOUT ROWID")};
    // A product's FIFO is made once per write transaction (a sale's lines each keep their unit
    // sums as they come), not at each row written.
    f.settledOnCommit = true;
    f.alsoMakes = {QStringLiteral("product_unit_sales")};
    // The sale lines' quantities per unit (a line without a unit is stock out of no layer), summed
    // from the lines' business index.
    auto unitSales = [](const QString& rows) {
        return QStringLiteral(
                   "INSERT INTO \"product_unit_sales\" (business_id, product_id, unit_id, quantity, lines) "
                   "SELECT sd.\"business_id\", sd.\"product_id\", sd.\"unit_id\", COALESCE(SUM(sd.\"quantity\"), 0), "
                   "COUNT(*) FROM ") +
               rows +
               QStringLiteral(" AND sd.\"unit_id\" IS NOT NULL GROUP BY sd.\"business_id\", sd.\"product_id\", "
                              "sd.\"unit_id\";");
    };
    const QString fifoOfKeys = QString::fromLatin1(kDeleteKeys).arg(kProductFifoStock) + fifoInsert(true);
    // After a large apply: the keys' unit sums from their lines, then their FIFO; a written row:
    // its FIFO from the unit sums, which a sale line keeps by itself (countedLine).
    f.refresh = QString::fromLatin1(kDeleteKeys).arg(QStringLiteral("product_unit_sales")) +
                unitSales(QStringLiteral("({keys}) k CROSS JOIN \"sale_details\" sd ON sd.\"business_id\" = "
                                         "k.business_id AND sd.\"product_id\" = k.product_id WHERE 1")) +
                fifoOfKeys;
    f.rowRefresh = fifoOfKeys;
    f.fill = QStringLiteral("DELETE FROM \"product_unit_sales\"; ") +
             unitSales(QStringLiteral("\"sale_details\" sd WHERE sd.\"product_id\" IS NOT NULL AND "
                                      "sd.\"business_id\" IS NOT NULL")) +
             fifoInsert(false);
    f.sources = {
        line("product_opening_entry", {"quantity", "created_at", "product_id", "business_id"}),
        {QStringLiteral("products"), lineKey("new", "id"), lineKey("old", "id"),
         anyColumnChanged({"unit_id", "purchase_price", "business_id", "id"})},
        line("purchase_details",
             {"quantity", "price", "discount", "unit_id", "product_id", "business_id", "purchase_id"}),
        header("purchases", "purchase_details", "purchase_id", {"created_at", "id"}),
        line("sale_return_details",
             {"quantity", "purchase_price", "discount", "unit_id", "product_id", "business_id", "sale_return_id"}),
        header("sale_returns", "sale_return_details", "sale_return_id", {"created_at", "id"}),
        countedSource("sale_details", {"quantity", "unit_id", "product_id", "business_id"}, "product_unit_sales",
                      "quantity", true),
        line("product_damages", {"quantity", "unit_id", "product_id", "business_id"}),
        line("purchase_return_details", {"quantity", "unit_id", "product_id", "business_id", "purchase_return_id"}),
        header("purchase_returns", "purchase_return_details", "purchase_return_id", {"id"}),
    };
    return derived(kProductFifoStock, std::move(f));
}

EngineTable stockLevels() {
    DerivedFigures f;
    f.createStatements = {
        QStringLiteral("CREATE TABLE \"product_stock_levels\" (business_id TEXT NOT NULL, product_id TEXT NOT NULL, "
                       "synced REAL NOT NULL, value REAL NOT NULL, sales REAL NOT NULL, op REAL NOT NULL, "
                       "purchase REAL NOT NULL, last_update, min_stock_level REAL, is_low INTEGER NOT NULL, "
                       "PRIMARY KEY (business_id, product_id)) WITHOUT ROWID"),
        QStringLiteral("CREATE INDEX \"product_stock_levels_by_stock\" ON \"product_stock_levels\" (business_id, synced)"),
        QStringLiteral(
            "CREATE INDEX \"product_stock_levels_low_by_stock\" ON \"product_stock_levels\" (business_id, is_low, synced)"),
    };
    // `is_low`: at or below the product's minimum (a product of the same business) and ever
    // opened or bought, as the low-stock list tests it.
    auto levels = [](const QString& rows) {
        return QStringLiteral(
                   "INSERT INTO \"product_stock_levels\" (business_id, product_id, synced, value, sales, op, purchase, "
                   "last_update, min_stock_level, is_low) SELECT business_id, product_id, synced, value, sales, op, "
                   "purchase, last_update, min_stock_level, COALESCE(synced <= min_stock_level AND (op > 0 OR "
                   "purchase > 0), 0) FROM (SELECT s.\"business_id\" AS business_id, s.\"product_id\" AS product_id, "
                   "SUM(COALESCE(s.\"current_stock\", 0)) AS synced, SUM(COALESCE(s.\"stock_value\", 0)) AS value, "
                   "SUM(COALESCE(s.\"total_sales_qty\", 0)) AS sales, SUM(COALESCE(s.\"total_op_qty\", 0)) AS op, "
                   "SUM(COALESCE(s.\"total_purchase_qty\", 0)) AS purchase, MAX(s.\"last_updated_at\") AS last_update, "
                   "(SELECT p.\"min_stock_level\" FROM \"products\" p WHERE p.\"id\" = s.\"product_id\" "
                   "AND p.\"business_id\" = s.\"business_id\") AS min_stock_level FROM ") +
               rows + QStringLiteral(" GROUP BY s.\"business_id\", s.\"product_id\");");
    };
    f.refresh = QString::fromLatin1(kDeleteKeys).arg(kProductStockLevels) +
                levels(QStringLiteral("({keys}) k CROSS JOIN \"product_stock_summary\" s "
                                      "ON s.\"product_id\" = k.product_id AND +s.\"business_id\" = k.business_id"));
    // Filled from the whole summary in one pass (probing it per product took seconds).
    f.fill = levels(QStringLiteral("\"product_stock_summary\" s WHERE s.\"product_id\" IS NOT NULL "
                                   "AND s.\"business_id\" IS NOT NULL"));
    f.sources = {line("product_stock_summary", {"current_stock", "stock_value", "total_sales_qty", "total_op_qty",
                                                "total_purchase_qty", "last_updated_at", "product_id", "business_id"}),
                 {QStringLiteral("products"), lineKey("new", "id"), lineKey("old", "id"),
                  anyColumnChanged({"min_stock_level", "business_id", "id"})}};
    return derived(kProductStockLevels, std::move(f));
}

}  // namespace

std::vector<EngineTable> stockFigureTables() { return {saleTotals(), fifoStock(), stockLevels()}; }

QSet<QString> derivedTableSources(const QString& derivedTable) {
    QSet<QString> sources;
    std::vector<EngineTable> tables = stockFigureTables();
    for (EngineTable& t : partyFigureTables()) tables.push_back(std::move(t));
    for (const EngineTable& t : tables)
        if (t.name == derivedTable)
            for (const DerivedSource& s : t.derived->sources) sources.insert(s.table);
    return sources;
}

}  // namespace database::engine
