/*
 * Defines the seam between the dashboard and its data: callers hold the abstract class, and the
 * final class behind it forwards to repositories it does not own. A caller passes its arguments
 * with a data and an error callback and gets back a subscription, which it must keep, because
 * dropping it ends the watch. Arguments are fixed when the watch starts, so another period, limit
 * or moment needs a new call. A new query has to be added to both classes, or the final one stays
 * abstract and cannot be created.
 */
#pragma once
// The eleven watched queries the dashboard subscribes to, as one interface: the real one runs
// the dashboard's own figures through DashboardFigureRepository and the rest through the
// repositories that own their tables; a test may count or hold them back.
// Each answers a subscription whose end (destruction or cancel) stops its deliveries.
#include "cash/data/cash_figure_repository.h"
#include "cash/data/cash_summary.h"
#include "dashboard/data/dashboard_figure_repository.h"
#include "messages/reminders/data/reminder_models.h"
#include "messages/reminders/data/reminder_repository.h"
#include "stock/data/stock_list.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace dashboard {

using database::engine::WatchSubscription;
using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;
// The value comes by const reference and is only sure to exist during the call; a receiver that
// needs it later must copy it.
template <typename T>
using Deliver = std::function<void(const T&)>;

// The rows of the stock and low-stock lists that the dashboard holds: the first four show.
inline constexpr int kDashboardStockRows = 4;

class DashboardQueries {
public:
    // Lets an implementation be deleted through a pointer to this class; without a virtual
    // destructor that would be undefined behaviour.
    virtual ~DashboardQueries() = default;
    // The period's three.
    virtual WatchSubscription watchCashFlowSummary(const QString& businessId, qint64 startMs, qint64 endMs,
                                                   Deliver<cash::CashInHandSummary> onData, ErrorCallback onError) = 0;
    // Takes no bounds, unlike its two neighbours, so moving the period changes none of its
    // arguments.
    virtual WatchSubscription watchCashInHandSummary(const QString& businessId, Deliver<double> onData,
                                                     ErrorCallback onError) = 0;
    // The number of points follows the period, not the transactions, as empty buckets come as
    // zeros. A period within one local day gives six points, from "00:00 - 04:00" to "20:00 -
    // 24:00".
    virtual WatchSubscription watchSalesPurchaseGraph(const QString& businessId, qint64 startMs, qint64 endMs,
                                                      Deliver<QList<SalesPurchaseGraphPoint>> onData,
                                                      ErrorCallback onError) = 0;
    // The eight that do not depend on the period.
    virtual WatchSubscription watchReceivablePayable(const QString& businessId, Deliver<ReceivablePayable> onData,
                                                     ErrorCallback onError) = 0;
    // Bank and mobile-banking balances are kept apart, so a transfer of 500 from a bank to a
    // mobile pay mode lowers one total by 500 and raises the other by as much.
    virtual WatchSubscription watchBankBalanceSummary(const QString& businessId, Deliver<BankBalanceSummary> onData,
                                                      ErrorCallback onError) = 0;
    virtual WatchSubscription watchStockSummaryTotals(const QString& businessId, Deliver<StockSummaryTotals> onData,
                                                      ErrorCallback onError) = 0;
    // At most `limit` rows: the dashboard shows the first few, the stock list page the rest.
    virtual WatchSubscription watchLowStockItems(const QString& businessId, bool lowStockOnly, bool nonZeroStockOnly,
                                                 int limit, Deliver<QList<stock::StockListItem>> onData,
                                                 ErrorCallback onError) = 0;
    // The caller supplies the present moment, which keeps results repeatable in tests, but nowMs
    // does not advance while the watch runs.
    virtual WatchSubscription watchExpiringBatches(const QString& businessId, std::optional<int> days, qint64 nowMs,
                                                   Deliver<QList<ExpiringBatch>> onData, ErrorCallback onError) = 0;
    // Neither a period nor a limit can be given, so the receiver must take the list at whatever
    // length it comes.
    virtual WatchSubscription watchTopSellingProducts(const QString& businessId,
                                                      Deliver<QList<TopSellingProduct>> onData,
                                                      ErrorCallback onError) = 0;
    virtual WatchSubscription watchUpcomingReminders(const QString& businessId, qint64 nowMs,
                                                     Deliver<std::vector<messages::Reminder>> onData,
                                                     ErrorCallback onError) = 0;
};

// The queries through the dashboard's figures and the repositories that own the rest.
class RepositoryDashboardQueries final : public DashboardQueries {
public:
    // Keeps references only: the four repositories must outlive this object. A temporary would
    // also bind to these const parameters and leave a dangling member once the constructing
    // expression ends.
    RepositoryDashboardQueries(const cash::CashFigureRepository& cash, const DashboardFigureRepository& figures,
                               const stock::StockListRepository& stockList,
                               const messages::ReminderRepository& reminders)
        : cash_(cash),
          figures_(figures),
          stockList_(stockList),
          reminders_(reminders) {}

    WatchSubscription watchCashFlowSummary(const QString& businessId, qint64 startMs, qint64 endMs,
                                           Deliver<cash::CashInHandSummary> onData, ErrorCallback onError) override;
    WatchSubscription watchCashInHandSummary(const QString& businessId, Deliver<double> onData,
                                             ErrorCallback onError) override;
    WatchSubscription watchSalesPurchaseGraph(const QString& businessId, qint64 startMs, qint64 endMs,
                                              Deliver<QList<SalesPurchaseGraphPoint>> onData,
                                              ErrorCallback onError) override;
    WatchSubscription watchReceivablePayable(const QString& businessId, Deliver<ReceivablePayable> onData,
                                             ErrorCallback onError) override;
    WatchSubscription watchBankBalanceSummary(const QString& businessId, Deliver<BankBalanceSummary> onData,
                                              ErrorCallback onError) override;
    WatchSubscription watchStockSummaryTotals(const QString& businessId, Deliver<StockSummaryTotals> onData,
                                              ErrorCallback onError) override;
    WatchSubscription watchLowStockItems(const QString& businessId, bool lowStockOnly, bool nonZeroStockOnly, int limit,
                                         Deliver<QList<stock::StockListItem>> onData, ErrorCallback onError) override;
    WatchSubscription watchExpiringBatches(const QString& businessId, std::optional<int> days, qint64 nowMs,
                                           Deliver<QList<ExpiringBatch>> onData, ErrorCallback onError) override;
    WatchSubscription watchTopSellingProducts(const QString& businessId, Deliver<QList<TopSellingProduct>> onData,
                                              ErrorCallback onError) override;
    WatchSubscription watchUpcomingReminders(const QString& businessId, qint64 nowMs,
                                             Deliver<std::vector<messages::Reminder>> onData,
                                             ErrorCallback onError) override;

private:
    // References cannot be null or pointed elsewhere, so the object can be copied, sharing the
    // same repositories, but not assigned. Being const, they allow only const methods to be called
    // on the repositories.
    const cash::CashFigureRepository& cash_;
    const DashboardFigureRepository& figures_;
    const stock::StockListRepository& stockList_;
    const messages::ReminderRepository& reminders_;
};

}  // namespace dashboard
