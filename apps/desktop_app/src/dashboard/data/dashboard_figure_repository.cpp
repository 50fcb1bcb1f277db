/*
 * Turns each dashboard figure into a live query by joining three things that must agree: the SQL
 * with its bound values, the set of tables whose changes re-run it, and the function that reads
 * the rows into the figure. A watch method builds the SQL once, when it is called, and hands all
 * three with the caller's callbacks to database::watchMappedQuery, whose subscription it returns.
 * The repository holds only a reference to the database client, so the client must outlive it.
 */
#include "dashboard/data/dashboard_figure_repository.h"

#include "database/engine/watch_delivery.h"

#include <initializer_list>
#include <utility>

namespace dashboard {

namespace {

// Names are read as Latin-1 and a repeated one is stored once. They are not checked against the
// schema: a misspelt name raises no error here, its table just would not trigger a re-run.
QSet<QString> tablesOf(std::initializer_list<const char*> names) {
    QSet<QString> tables;
    for (const char* name : names) tables.insert(QString::fromLatin1(name));
    return tables;
}

}  // namespace

// Built on the first call, with the thread-safe initialization C++ gives a local static, then
// returned by reference without a copy; the other table sets work the same way. The SQL's FROM
// clause names only "party_net_balances"; this set follows the money rows instead.
const QSet<QString>& DashboardFigureRepository::receivablePayableTables() {
    static const QSet<QString> tables = tablesOf({"transaction", "transaction_type"});
    return tables;
}

// Has to cover the tables joined in bankSources() as well as the pay modes: a new source there
// needs its table here, or the balance would stay stale after a write to it.
const QSet<QString>& DashboardFigureRepository::bankBalanceSummaryTables() {
    static const QSet<QString> tables = tablesOf(
        {"sales", "sale_returns", "purchases", "purchase_returns", "expenses", "expense_types", "others_income",
         "others_income_types", "party_receive_payments", "transaction_cash_in", "transaction_cash_out", "contra",
         "transaction", "transaction_type", "parties", "mst_tbl_payment_mode"});
    return tables;
}

const QSet<QString>& DashboardFigureRepository::salesPurchaseGraphTables() {
    static const QSet<QString> tables = tablesOf({"transaction", "transaction_type"});
    return tables;
}

const QSet<QString>& DashboardFigureRepository::stockSummaryTotalsTables() {
    static const QSet<QString> tables =
        tablesOf({"product_opening_entry", "products", "purchase_details", "purchases", "sale_return_details",
                  "sale_returns", "sale_details", "product_damages", "purchase_return_details", "purchase_returns"});
    return tables;
}

const QSet<QString>& DashboardFigureRepository::expiringBatchesTables() {
    static const QSet<QString> tables =
        tablesOf({"purchase_details", "product_opening_entry", "products", "mst_tbl_units", "product_categories",
                  "transaction_detail", "transaction", "transaction_type"});
    return tables;
}

const QSet<QString>& DashboardFigureRepository::topSellingProductsTables() {
    static const QSet<QString> tables = tablesOf({"sale_details", "products", "product_categories", "product_brands"});
    return tables;
}

database::engine::WatchSubscription DashboardFigureRepository::watchReceivablePayable(
    const QString& businessId, std::function<void(const ReceivablePayable&)> onData, ErrorCallback onError) const {
    return database::watchMappedQuery<ReceivablePayable>(client_, receivablePayableSql(businessId),
                                                         receivablePayableTables(), &receivablePayableFromRows,
                                                         std::move(onData), std::move(onError));
}

database::engine::WatchSubscription DashboardFigureRepository::watchBankBalanceSummary(
    const QString& businessId, std::function<void(const BankBalanceSummary&)> onData, ErrorCallback onError) const {
    return database::watchMappedQuery<BankBalanceSummary>(client_, bankBalanceSummarySql(businessId),
                                                          bankBalanceSummaryTables(), &bankBalanceSummaryFromRows,
                                                          std::move(onData), std::move(onError));
}

// The period is fixed at the call, so showing another one takes a new subscription.
database::engine::WatchSubscription DashboardFigureRepository::watchSalesPurchaseGraph(
    const QString& businessId, qint64 startMs, qint64 endMs,
    std::function<void(const QList<SalesPurchaseGraphPoint>&)> onData, ErrorCallback onError) const {
    return database::watchMappedQuery<QList<SalesPurchaseGraphPoint>>(
        client_, salesPurchaseGraphSql(businessId, startMs, endMs), salesPurchaseGraphTables(),
        &salesPurchaseGraphFromRows, std::move(onData), std::move(onError));
}

database::engine::WatchSubscription DashboardFigureRepository::watchStockSummaryTotals(
    const QString& businessId, std::function<void(const StockSummaryTotals&)> onData, ErrorCallback onError) const {
    return database::watchMappedQuery<StockSummaryTotals>(client_, stockSummaryTotalsSql(businessId),
                                                          stockSummaryTotalsTables(), &stockSummaryTotalsFromRows,
                                                          std::move(onData), std::move(onError));
}

// The window is fixed here: a re-run after a table change keeps the same `nowMs`, so a watch left
// open past midnight UTC needs a new subscription to move on. An absent `days` takes the default,
// but a given 0 stays 0, since value_or replaces only an empty optional.
database::engine::WatchSubscription DashboardFigureRepository::watchExpiringBatches(
    const QString& businessId, std::optional<int> days, qint64 nowMs,
    std::function<void(const QList<ExpiringBatch>&)> onData, ErrorCallback onError) const {
    return database::watchMappedQuery<QList<ExpiringBatch>>(
        client_, expiringBatchesSql(businessId, days.value_or(kDefaultExpiryDays), nowMs), expiringBatchesTables(),
        &expiringBatchesFromRows, std::move(onData), std::move(onError));
}

database::engine::WatchSubscription DashboardFigureRepository::watchTopSellingProducts(
    const QString& businessId, std::function<void(const QList<TopSellingProduct>&)> onData,
    ErrorCallback onError) const {
    return database::watchMappedQuery<QList<TopSellingProduct>>(client_, topSellingProductsSql(businessId),
                                                                topSellingProductsTables(), &topSellingProductsFromRows,
                                                                std::move(onData), std::move(onError));
}

}  // namespace dashboard
