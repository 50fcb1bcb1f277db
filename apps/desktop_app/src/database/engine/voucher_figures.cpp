/*
 * Builds the SQL that keeps one row of totals per voucher beside its lines. The sale table
 * supplies its CREATE and INSERT ... SELECT text, and a shared builder turns that into a refresh
 * for given keys, a fill from all lines and the trigger source. Both statements reuse the same
 * sums, so they agree.
 */
#include "database/engine/voucher_figures.h"

#include "database/engine/derived_tables.h"

namespace database::engine {

// A line without a voucher yields no row here, so it asks for no refresh.
QString derivedVoucherKey(const char* side, const char* key) {
    return QStringLiteral("SELECT %1.\"%2\" AS %2 WHERE %1.\"%2\" IS NOT NULL").arg(QLatin1String(side), QLatin1String(key));
}

void sumLinesPerVoucher(DerivedFigures& f, const char* table, const char* key, const QString& sums, const char* lines,
                        const char* linesIndex, std::initializer_list<const char*> columns) {
    const QString k = QLatin1String(key);
    const QString from = QStringLiteral("\"%1\" d").arg(QLatin1String(lines));
    const QString index = linesIndex ? QStringLiteral(" INDEXED BY \"%1\"").arg(QLatin1String(linesIndex)) : QString();
    f.keyColumns = {k};
    // Deleting first lets a voucher whose last line is gone lose its row, since the grouped insert
    // yields nothing for it. Keys in {keys} must be distinct: one listed twice would join each
    // line twice and double its sums.
    f.refresh =
        QStringLiteral("DELETE FROM \"%1\" WHERE %2 IN (SELECT %2 FROM ({keys})); ").arg(QLatin1String(table), k) +
        sums + QStringLiteral("({keys}) k CROSS JOIN %1 ON d.\"%2\" = k.%2 GROUP BY d.\"%2\";").arg(from, k);
    f.fill = sums + QStringLiteral("%1%2 WHERE d.\"%3\" IS NOT NULL GROUP BY d.\"%3\"").arg(from, index, k);
    // Both sides are needed: a line moved from sale A to B changes the totals of both.
    f.sources = {{QLatin1String(lines), derivedVoucherKey("new", key), derivedVoucherKey("old", key),
                  anyColumnChanged(columns)}};
}

namespace {

EngineTable saleLineTotals() {
    DerivedFigures f;
    f.createStatements = {QStringLiteral(
        "CREATE TABLE \"sale_line_totals\" (sale_id TEXT PRIMARY KEY NOT NULL, product_count INTEGER NOT NULL, "
        "total_quantity REAL NOT NULL, gross_amount REAL NOT NULL, item_discount REAL NOT NULL, "
        "sales_cost REAL NOT NULL, lines INTEGER NOT NULL) WITHOUT ROWID")};
    // A sale's figures are made once per write transaction from all its lines, not at each line.
    f.settledOnCommit = true;
    const QString sums = QStringLiteral(
        "INSERT INTO \"sale_line_totals\" (sale_id, product_count, total_quantity, gross_amount, item_discount, "
        "sales_cost, lines) SELECT d.\"sale_id\", COUNT(DISTINCT d.\"product_id\"), SUM(COALESCE(d.\"quantity\", 0)), "
        "SUM(COALESCE(d.\"quantity\", 0) * COALESCE(d.\"price\", 0)), SUM(COALESCE(d.\"discount\", 0)), "
        "SUM(COALESCE(d.\"quantity\", 0) * COALESCE(d.\"purchase_price\", 0)), COUNT(*) FROM ");
    sumLinesPerVoucher(f, "sale_line_totals", "sale_id", sums, "sale_details", nullptr,
                       {"sale_id", "product_id", "quantity", "price", "discount", "purchase_price"});
    return derivedEngineTable(kSaleLineTotals, std::move(f));
}

}  // namespace

std::vector<EngineTable> voucherFigureTables() { return {saleLineTotals()}; }

}  // namespace database::engine
