/*
 * Hands each watch call to one of four repositories and returns the subscription that repository
 * gives, so nothing is stored, merged or recomputed here. Errors go to the caller's callback as it
 * stands, and so does the data, except for the cash in hand amount, which runs through a small
 * wrapper. The callbacks arrive by value and are moved on, which spares a copy of what they
 * captured, so no method may touch them after its call.
 */
#include "dashboard/data/dashboard_queries.h"

namespace dashboard {

WatchSubscription RepositoryDashboardQueries::watchCashFlowSummary(const QString& businessId, qint64 startMs,
                                                                   qint64 endMs,
                                                                   Deliver<cash::CashInHandSummary> onData,
                                                                   ErrorCallback onError) {
    // The bounds go on unchecked and unconverted: putting the start before the end is up to the
    // caller.
    return cash_.watchCashFlowSummary(businessId, startMs, endMs, std::move(onData), std::move(onError));
}

WatchSubscription RepositoryDashboardQueries::watchCashInHandSummary(const QString& businessId, Deliver<double> onData,
                                                                     ErrorCallback onError) {
    // The wrapper takes the amount by value and passes it on as the const reference that
    // Deliver<double> expects. It owns onData through the capture; a capture by reference would
    // dangle once this method returns, while amounts may still come. onData must hold a function,
    // since the wrapper itself is not empty and calling an empty one inside throws
    // std::bad_function_call.
    return cash_.watchCashInHandSummary(
        businessId, [onData = std::move(onData)](double amount) { onData(amount); }, std::move(onError));
}

WatchSubscription RepositoryDashboardQueries::watchSalesPurchaseGraph(const QString& businessId, qint64 startMs,
                                                                      qint64 endMs,
                                                                      Deliver<QList<SalesPurchaseGraphPoint>> onData,
                                                                      ErrorCallback onError) {
    return figures_.watchSalesPurchaseGraph(businessId, startMs, endMs, std::move(onData), std::move(onError));
}

// Both amounts come out as zero or more: party balances of 300, 50 and -120 give a receivable of
// 350 and a payable of 120, not a net 230.
WatchSubscription RepositoryDashboardQueries::watchReceivablePayable(const QString& businessId,
                                                                     Deliver<ReceivablePayable> onData,
                                                                     ErrorCallback onError) {
    return figures_.watchReceivablePayable(businessId, std::move(onData), std::move(onError));
}

WatchSubscription RepositoryDashboardQueries::watchBankBalanceSummary(const QString& businessId,
                                                                      Deliver<BankBalanceSummary> onData,
                                                                      ErrorCallback onError) {
    return figures_.watchBankBalanceSummary(businessId, std::move(onData), std::move(onError));
}

WatchSubscription RepositoryDashboardQueries::watchStockSummaryTotals(const QString& businessId,
                                                                      Deliver<StockSummaryTotals> onData,
                                                                      ErrorCallback onError) {
    return figures_.watchStockSummaryTotals(businessId, std::move(onData), std::move(onError));
}

WatchSubscription RepositoryDashboardQueries::watchLowStockItems(const QString& businessId, bool lowStockOnly,
                                                                 bool nonZeroStockOnly, int limit,
                                                                 Deliver<QList<stock::StockListItem>> onData,
                                                                 ErrorCallback onError) {
    // The argument order differs from this method's own: onData comes second and limit last, after
    // onError. The two flags stand side by side as plain bools, so swapping them would still
    // compile and filter by the wrong rule.
    return stockList_.watchLowStockItems(businessId, std::move(onData), lowStockOnly, nonZeroStockOnly,
                                         std::move(onError), limit);
}

WatchSubscription RepositoryDashboardQueries::watchExpiringBatches(const QString& businessId, std::optional<int> days,
                                                                   qint64 nowMs, Deliver<QList<ExpiringBatch>> onData,
                                                                   ErrorCallback onError) {
    // An empty days goes through as it is, not turned into 0, so "no number given" and "zero days"
    // stay two different requests.
    return figures_.watchExpiringBatches(businessId, days, nowMs, std::move(onData), std::move(onError));
}

WatchSubscription RepositoryDashboardQueries::watchTopSellingProducts(const QString& businessId,
                                                                      Deliver<QList<TopSellingProduct>> onData,
                                                                      ErrorCallback onError) {
    return figures_.watchTopSellingProducts(businessId, std::move(onData), std::move(onError));
}

WatchSubscription RepositoryDashboardQueries::watchUpcomingReminders(const QString& businessId, qint64 nowMs,
                                                                     Deliver<std::vector<messages::Reminder>> onData,
                                                                     ErrorCallback onError) {
    return reminders_.watchUpcomingReminders(businessId, nowMs, std::move(onData), std::move(onError));
}

}  // namespace dashboard
