/*
 * Describes, as SQL text, a local-only table with one row of sums per sale, derived from the rows
 * of "sale_details". Nothing is executed here: the statements travel in the table's
 * DerivedFigures, one to rebuild given sales, one to fill the whole table, and a source entry
 * telling which sales a changed line touches.
 */
#include "database/engine/voucher_figures.h"

namespace database::engine {

// A NULL key gives no row, so a line without a sale names none.
QString derivedVoucherKey(const char* side, const char* key) {
    return QStringLiteral("SELECT %1.\"%2\" AS %2 WHERE %1.\"%2\" IS NOT NULL").arg(QLatin1String(side), QLatin1String(key));
}

// IS NOT treats NULL as a value: NULL to 5 counts as changed, NULL to NULL does not.
QString derivedColumnsChanged(std::initializer_list<const char*> columns) {
    QStringList tests;
    for (const char* c : columns) tests << QStringLiteral("old.\"%1\" IS NOT new.\"%1\"").arg(QLatin1String(c));
    return tests.join(QStringLiteral(" OR "));
}

namespace {

EngineTable saleLineTotals() {
    DerivedFigures f;
    f.keyColumns = {QStringLiteral("sale_id")};
    f.createStatements = {QStringLiteral(
        "CREATE TABLE \"sale_line_totals\" (sale_id TEXT PRIMARY KEY NOT NULL, product_count INTEGER NOT NULL, "
        "total_quantity REAL NOT NULL, gross_amount REAL NOT NULL, item_discount REAL NOT NULL, "
        "sales_cost REAL NOT NULL, lines INTEGER NOT NULL) WITHOUT ROWID")};
    // A sale's figures are made once per write transaction from all its lines, not at each line.
    f.settledOnCommit = true;
    // Ends at FROM so that refresh and fill share the sums. Lines of 2 at 5 and 3 at 4 give
    // quantity 5 and gross 22; a NULL price counts as 0.
    const QString sums = QStringLiteral(
        "INSERT INTO \"sale_line_totals\" (sale_id, product_count, total_quantity, gross_amount, item_discount, "
        "sales_cost, lines) SELECT d.\"sale_id\", COUNT(DISTINCT d.\"product_id\"), SUM(COALESCE(d.\"quantity\", 0)), "
        "SUM(COALESCE(d.\"quantity\", 0) * COALESCE(d.\"price\", 0)), SUM(COALESCE(d.\"discount\", 0)), "
        "SUM(COALESCE(d.\"quantity\", 0) * COALESCE(d.\"purchase_price\", 0)), COUNT(*) FROM ");
    // Deleting first leaves no row for a sale whose last line went. {keys} must give each sale
    // once, or the join would double its sums.
    f.refresh = QStringLiteral("DELETE FROM \"sale_line_totals\" WHERE sale_id IN (SELECT sale_id FROM ({keys})); ") +
                sums +
                QStringLiteral("({keys}) k CROSS JOIN \"sale_details\" d ON d.\"sale_id\" = k.sale_id "
                               "GROUP BY d.\"sale_id\";");
    f.fill = sums + QStringLiteral("\"sale_details\" d WHERE d.\"sale_id\" IS NOT NULL GROUP BY d.\"sale_id\"");
    // Old and new keys together cover a line moved between sales.
    f.sources = {{QStringLiteral("sale_details"), derivedVoucherKey("new", "sale_id"), derivedVoucherKey("old", "sale_id"),
                  derivedColumnsChanged({"sale_id", "product_id", "quantity", "price", "discount", "purchase_price"})}};
    EngineTable table;
    table.name = kSaleLineTotals;
    table.localOnly = true;
    table.derived = std::move(f);
    return table;
}

}  // namespace

std::vector<EngineTable> voucherFigureTables() { return {saleLineTotals()}; }

}  // namespace database::engine
