/*
 * Starts live queries for the cash, balance and graph figures: each watch pairs an SQL statement
 * with the tables whose changes re-run it and a function that maps the rows to a result for the
 * caller. The three cash summaries differ only in the arguments they give cashFlowSql and share
 * watchSummary; the other figures go through watchMappedQuery with a table set of their own. A
 * table missing from such a set leaves the figure stale after that table changes, so the sets must
 * follow the SQL.
 */
#include "cash/data/cash_figure_repository.h"

#include "database/engine/watch_delivery.h"

#include <utility>

namespace cash {

database::engine::WatchSubscription CashFigureRepository::watchSummary(
    const CashSummaryQuery& query, SummaryCallback onData,
    database::engine::DatabaseClient::ErrorCallback onError) const {
    // onError is copied here, not moved, because the watch and startWatch below still need it.
    auto deliver = database::deliverMapped(std::move(onData), onError, &cashInHandSummaryFromRows);
    // The lambda captures locals by reference and moves deliver out, so it must run before this
    // method returns, and only once.
    return database::startWatch(
        [&] {
            return client_->watchTables(
                query.sql, query.params,
                {QStringLiteral("transaction"), QStringLiteral("mst_tbl_payment_mode"), QStringLiteral("contra")},
                std::move(deliver), onError);
        },
        onError);
}

database::engine::WatchSubscription CashFigureRepository::watchCashInHandSummary(
    const QString& businessId, AmountCallback onData, database::engine::DatabaseClient::ErrorCallback onError) const {
    // The two empty bounds leave the period open at both ends, which makes the figure an all-time
    // one.
    return watchSummary(
        cashFlowSql(businessId, QStringLiteral("cash"), std::nullopt, std::nullopt),
        [onData = std::move(onData)](const CashInHandSummary& summary) {
            // The check has to be here: the wrapping lambda is never empty itself, so code further
            // down can't tell that the caller gave no callback, and calling an empty std::function
            // throws.
            if (onData) onData(summary.balance());
        },
        std::move(onError));
}

database::engine::WatchSubscription CashFigureRepository::watchCashSummaryByMode(
    const QString& businessId, const QString& kind, std::optional<qint64> from, std::optional<qint64> to,
    SummaryCallback onData, database::engine::DatabaseClient::ErrorCallback onError) const {
    return watchSummary(cashFlowSql(businessId, kind, from, to), std::move(onData), std::move(onError));
}

database::engine::WatchSubscription CashFigureRepository::watchCashFlowSummary(
    const QString& businessId, std::optional<qint64> from, std::optional<qint64> to, SummaryCallback onData,
    database::engine::DatabaseClient::ErrorCallback onError) const {
    // The empty kind takes in every pay mode; the period still applies.
    return watchSummary(cashFlowSql(businessId, std::nullopt, from, to), std::move(onData), std::move(onError));
}

// The set is built on the first call and lives until the program ends, so the returned reference
// stays valid for callers that keep it.
const QSet<QString>& CashFigureRepository::receivablePayableTables() {
    static const QSet<QString> tables{QStringLiteral("transaction"), QStringLiteral("transaction_type")};
    return tables;
}

const QSet<QString>& CashFigureRepository::bankBalanceSummaryTables() {
    // The balance draws on the voucher tables as well as the ledger, so an edit to a sale, an
    // expense or a contra row re-runs it even when no "transaction" row changes.
    static const QSet<QString> tables{QStringLiteral("sales"),
                                      QStringLiteral("sale_returns"),
                                      QStringLiteral("purchases"),
                                      QStringLiteral("purchase_returns"),
                                      QStringLiteral("expenses"),
                                      QStringLiteral("expense_types"),
                                      QStringLiteral("others_income"),
                                      QStringLiteral("others_income_types"),
                                      QStringLiteral("party_receive_payments"),
                                      QStringLiteral("transaction_cash_in"),
                                      QStringLiteral("transaction_cash_out"),
                                      QStringLiteral("contra"),
                                      QStringLiteral("transaction"),
                                      QStringLiteral("transaction_type"),
                                      QStringLiteral("parties"),
                                      QStringLiteral("mst_tbl_payment_mode")};
    return tables;
}

const QSet<QString>& CashFigureRepository::salesPurchaseGraphTables() {
    // Equal to the receivable and payable set today but kept apart, so either query can gain a
    // table without re-running the other needlessly.
    static const QSet<QString> tables{QStringLiteral("transaction"), QStringLiteral("transaction_type")};
    return tables;
}

database::engine::WatchSubscription CashFigureRepository::watchSalesPurchaseGraph(
    const QString& businessId, qint64 startMs, qint64 endMs,
    std::function<void(const QList<SalesPurchaseGraphPoint>&)> onData,
    database::engine::DatabaseClient::ErrorCallback onError) const {
    // The period is written into the query once, here; re-runs keep the same startMs and endMs, so
    // showing another period takes a new watch.
    return database::watchMappedQuery<QList<SalesPurchaseGraphPoint>>(
        *client_, salesPurchaseGraphSql(businessId, startMs, endMs), salesPurchaseGraphTables(),
        &salesPurchaseGraphFromRows, std::move(onData), std::move(onError));
}

database::engine::WatchSubscription CashFigureRepository::watchReceivablePayable(
    const QString& businessId, std::function<void(const ReceivablePayable&)> onData,
    database::engine::DatabaseClient::ErrorCallback onError) const {
    return database::watchMappedQuery<ReceivablePayable>(*client_, receivablePayableSql(businessId),
                                                         receivablePayableTables(), &receivablePayableFromRows,
                                                         std::move(onData), std::move(onError));
}

database::engine::WatchSubscription CashFigureRepository::watchBankBalanceSummary(
    const QString& businessId, std::function<void(const BankBalanceSummary&)> onData,
    database::engine::DatabaseClient::ErrorCallback onError) const {
    // The SQL, the table set and the row mapper belong together: a column changed in the query
    // must be changed in the mapper too.
    return database::watchMappedQuery<BankBalanceSummary>(*client_, bankBalanceSummarySql(businessId),
                                                          bankBalanceSummaryTables(), &bankBalanceSummaryFromRows,
                                                          std::move(onData), std::move(onError));
}

}  // namespace cash
