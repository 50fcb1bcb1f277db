#pragma once
// The figures summed over the voucher ledger: the cash in hand and the cash flow of a pay-mode kind
// or of all. The cash book, the expenses' entries and the dashboard watch them (the dashboard's
// own figures are dashboard::DashboardFigureRepository); the ledger's own rows and reads
// are the book engine's (books::TransactionRepository).
#include "cash/data/cash_summary.h"

#include "database/engine/database_client.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace cash {

class CashFigureRepository {
public:
    explicit CashFigureRepository(database::engine::DatabaseClient& client) : client_(&client) {}

    using SummaryCallback = std::function<void(const CashInHandSummary& summary)>;
    using AmountCallback = std::function<void(double amount)>;
    // The cash in hand of the business: money in minus money out of the "cash" pay modes, all time.
    [[nodiscard]] database::engine::WatchSubscription watchCashInHandSummary(
        const QString& businessId, AmountCallback onData,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;
    // The summary of one pay-mode kind ("cash", "bank", "mobile_banking"), bounds inclusive.
    [[nodiscard]] database::engine::WatchSubscription watchCashSummaryByMode(
        const QString& businessId, const QString& kind, std::optional<qint64> from, std::optional<qint64> to,
        SummaryCallback onData, database::engine::DatabaseClient::ErrorCallback onError = {}) const;
    // The summary over every pay mode, without transfers.
    [[nodiscard]] database::engine::WatchSubscription watchCashFlowSummary(
        const QString& businessId, std::optional<qint64> from, std::optional<qint64> to, SummaryCallback onData,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;

private:
    // Re-run on changes of "transaction", "mst_tbl_payment_mode" and "contra" only.
    database::engine::WatchSubscription watchSummary(const CashSummaryQuery& query, SummaryCallback onData,
                                                     database::engine::DatabaseClient::ErrorCallback onError) const;
    database::engine::DatabaseClient* client_;
};

}  // namespace cash
