/*
 * Turns each public watch into a cashFlowSql query that differs only in pay-mode kind and date
 * bounds, and hands it to one shared watch. There the result rows are mapped to a summary before
 * the caller's callback gets them. The object keeps no figures, only the client pointer, so that
 * client must outlive it.
 */
#include "cash/data/cash_figure_repository.h"

#include "database/engine/watch_delivery.h"

#include <utility>

namespace cash {

database::engine::WatchSubscription CashFigureRepository::watchSummary(
    const CashSummaryQuery& query, SummaryCallback onData,
    database::engine::DatabaseClient::ErrorCallback onError) const {
    // onError is not moved here because the two calls below still need it.
    auto deliver = database::deliverMapped(std::move(onData), onError, &cashInHandSummaryFromRows);
    return database::startWatch(
        [&] {
            // This table list decides what triggers a re-run, so it must keep up with the tables
            // cashFlowSql reads.
            return client_->watchTables(
                query.sql, query.params,
                {QStringLiteral("transaction"), QStringLiteral("mst_tbl_payment_mode"), QStringLiteral("contra")},
                std::move(deliver), onError);
        },
        onError);
}

database::engine::WatchSubscription CashFigureRepository::watchCashInHandSummary(
    const QString& businessId, AmountCallback onData, database::engine::DatabaseClient::ErrorCallback onError) const {
    return watchSummary(
        cashFlowSql(businessId, QStringLiteral("cash"), std::nullopt, std::nullopt),
        [onData = std::move(onData)](const CashInHandSummary& summary) {
            // The wrapping lambda is never empty itself, so an empty onData has to be caught here;
            // calling it would throw.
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
    // No kind is passed, so the query is not narrowed to one pay-mode kind.
    return watchSummary(cashFlowSql(businessId, std::nullopt, from, to), std::move(onData), std::move(onError));
}

}  // namespace cash
