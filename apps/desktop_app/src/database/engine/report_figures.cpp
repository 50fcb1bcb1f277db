#include "database/engine/report_figures.h"

#include "database/engine/voucher_figures.h"

namespace database::engine {

namespace {

EngineTable transactionQuantityTotals() {
    DerivedFigures f;
    f.createStatements = {QStringLiteral(
        "CREATE TABLE \"transaction_quantity_totals\" (transaction_id TEXT PRIMARY KEY NOT NULL, "
        "total_quantity REAL NOT NULL, lines INTEGER NOT NULL) WITHOUT ROWID")};
    // A money row's quantity is summed once per write transaction, not at each of its stock rows.
    f.settledOnCommit = true;
    // The sum in the stock rows' own order (their money row's index), as a report summing them reads it.
    const QString sums = QStringLiteral(
        "INSERT INTO \"transaction_quantity_totals\" (transaction_id, total_quantity, lines) "
        "SELECT d.\"transaction_id\", SUM(d.\"quantity\"), COUNT(*) FROM ");
    sumLinesPerVoucher(f, "transaction_quantity_totals", "transaction_id", sums, "transaction_detail",
                       "transaction_detail__transaction", {"transaction_id", "quantity"});
    return derivedEngineTable(kTransactionQuantityTotals, std::move(f));
}

}  // namespace

std::vector<EngineTable> reportFigureTables() { return {transactionQuantityTotals()}; }

}  // namespace database::engine
