#pragma once
// The dashboard's own watched figures of one business: the receivable and payable, the bank
// balances, the sales and purchases graph, the FIFO stock total, the expiring batches and the
// best sellers. Each is re-run when a table it reads changes; the cash in hand and flow, the low
// stock list and the reminders are read through the repositories of their areas.
#include "dashboard/data/dashboard_figures.h"
#include "dashboard/data/sales_purchase_graph.h"
#include "dashboard/data/stock_totals.h"
#include "dashboard/data/top_selling.h"

#include "database/engine/database_client.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace dashboard {

class DashboardFigureRepository {
public:
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit DashboardFigureRepository(database::engine::DatabaseClient& client) : client_(client) {}

    // The business's total receivable and payable over all parties and all time; re-run when
    // "transaction" or "transaction_type" change.
    [[nodiscard]] database::engine::WatchSubscription watchReceivablePayable(
        const QString& businessId, std::function<void(const ReceivablePayable&)> onData,
        ErrorCallback onError = {}) const;
    // The counts and balances of the business's bank and mobile-banking pay modes; re-run when any
    // of the sixteen tables it reads changes.
    [[nodiscard]] database::engine::WatchSubscription watchBankBalanceSummary(
        const QString& businessId, std::function<void(const BankBalanceSummary&)> onData,
        ErrorCallback onError = {}) const;
    // The business's sales and purchases of the period startMs..endMs, one point per bucket
    // (salesPurchaseGraphSql); re-run when "transaction" or "transaction_type" change.
    [[nodiscard]] database::engine::WatchSubscription watchSalesPurchaseGraph(
        const QString& businessId, qint64 startMs, qint64 endMs,
        std::function<void(const QList<SalesPurchaseGraphPoint>&)> onData, ErrorCallback onError = {}) const;
    // The business's FIFO stock total, again after each change of a table it reads.
    [[nodiscard]] database::engine::WatchSubscription watchStockSummaryTotals(
        const QString& businessId, std::function<void(const StockSummaryTotals&)> onData,
        ErrorCallback onError = {}) const;
    // The batches expiring from the UTC day of `nowMs` to `days` (30 when none) later.
    [[nodiscard]] database::engine::WatchSubscription watchExpiringBatches(
        const QString& businessId, std::optional<int> days, qint64 nowMs,
        std::function<void(const QList<ExpiringBatch>&)> onData, ErrorCallback onError = {}) const;
    [[nodiscard]] database::engine::WatchSubscription watchTopSellingProducts(
        const QString& businessId, std::function<void(const QList<TopSellingProduct>&)> onData,
        ErrorCallback onError = {}) const;

    static const QSet<QString>& receivablePayableTables();
    static const QSet<QString>& bankBalanceSummaryTables();
    static const QSet<QString>& salesPurchaseGraphTables();
    static const QSet<QString>& stockSummaryTotalsTables();
    static const QSet<QString>& expiringBatchesTables();
    static const QSet<QString>& topSellingProductsTables();

private:
    database::engine::DatabaseClient& client_;
};

}  // namespace dashboard
