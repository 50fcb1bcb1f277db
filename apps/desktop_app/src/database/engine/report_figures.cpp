#include "database/engine/report_figures.h"

#include "database/engine/voucher_figures.h"

namespace database::engine {

namespace {

EngineTable transactionQuantityTotals() {
    DerivedFigures f;
    f.keyColumns = {QStringLiteral("transaction_id")};
    f.createStatements = {QStringLiteral(
        "CREATE TABLE \"transaction_quantity_totals\" (transaction_id TEXT PRIMARY KEY NOT NULL, "
        "total_quantity REAL NOT NULL, lines INTEGER NOT NULL) WITHOUT ROWID")};
    // A money row's quantity is summed once per write transaction, not at each of its stock rows.
    f.settledOnCommit = true;
    // The sum in the stock rows' own order (their money row's index), as a report summing them reads it.
    const QString sums = QStringLiteral(
        "INSERT INTO \"transaction_quantity_totals\" (transaction_id, total_quantity, lines) "
        "SELECT d.\"transaction_id\", SUM(d.\"quantity\"), COUNT(*) FROM ");
    f.refresh = QStringLiteral("DELETE FROM \"transaction_quantity_totals\" WHERE transaction_id IN "
                               "(SELECT transaction_id FROM ({keys})); ") +
                sums +
                QStringLiteral("({keys}) k CROSS JOIN \"transaction_detail\" d ON d.\"transaction_id\" = k.transaction_id "
                               "GROUP BY d.\"transaction_id\";");
    f.fill = sums + QStringLiteral("\"transaction_detail\" d INDEXED BY \"transaction_detail__transaction\" "
                                   "WHERE d.\"transaction_id\" IS NOT NULL GROUP BY d.\"transaction_id\"");
    f.sources = {{QStringLiteral("transaction_detail"), derivedVoucherKey("new", "transaction_id"),
                  derivedVoucherKey("old", "transaction_id"), derivedColumnsChanged({"transaction_id", "quantity"})}};
    EngineTable table;
    table.name = kTransactionQuantityTotals;
    table.localOnly = true;
    table.derived = std::move(f);
    return table;
}

}  // namespace

std::vector<EngineTable> reportFigureTables() { return {transactionQuantityTotals()}; }

}  // namespace database::engine
