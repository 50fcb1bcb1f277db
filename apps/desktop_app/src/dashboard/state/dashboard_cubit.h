#pragma once
// The dashboard's state object: eleven subscriptions, one per figure or list, each replacing its
// field of the state on every delivery. A new period replaces only the three period-bound ones
// (cash flow, cash in hand, graph); a new expiry scope only the expiring list. After close
// nothing more is delivered or emitted.
#include "dashboard/data/dashboard_queries.h"
#include "dashboard/state/dashboard_state.h"

#include "core/foundation/cubit.h"
#include "core/foundation/logger.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace dashboard {

class DashboardCubit : public core::Cubit<DashboardState> {
public:
    // Milliseconds since the epoch: when the reminders' window and the expiry days begin.
    using Clock = std::function<qint64()>;
    enum class Slot {
        cashFlowSummary,
        cashInHand,
        graph,
        receivablePayable,
        bankBalances,
        stockSummary,
        stockItems,
        lowStockItems,
        expiringBatches,
        topSellingProducts,
        upcomingReminders,
    };
    static constexpr int kSlotCount = 11;

    // Sets the initial state and loads the dashboard.
    DashboardCubit(QString businessId, DashboardQueries& queries, Clock now = {}, QObject* parent = nullptr);
    ~DashboardCubit() override;

    void loadDashboard();
    // Sets the period, then replaces the cash flow, cash in hand and graph subscriptions.
    void loadDashboardGraph(const uikit::DateRange& range);
    void loadReceivablePayable();
    void loadBankBalances();
    void loadStockSummary();
    void loadStockItems();
    void loadLowStockItems();
    // 30 days when none is given.
    void loadExpiringBatches(std::optional<int> days = std::nullopt);
    void loadTopSellingProducts();
    void loadUpcomingReminders();
    void changeExpiryScope(ExpiryScope scope);
    // Cancels every subscription; later deliveries are dropped.
    void close();
    bool isClosed() const { return closed_; }
    // Whether the slot holds a live subscription.
    bool isSubscribed(Slot slot) const { return slots_[size_t(slot)].isActive(); }

private:
    template <typename T>
    Deliver<T> listener(std::function<DashboardState::Changes(const T&)> change);
    ErrorCallback errorLogger(const char* query) const;
    void replace(Slot slot, WatchSubscription subscription);
    // Ends the slot's subscription, then keeps `watch(listener, errorLogger)` in it: `change` maps
    // each delivery onto the state, `query` names the watch in the log.
    template <typename T, typename Watch>
    void rewatch(Slot slot, const char* query, std::function<DashboardState::Changes(const T&)> change,
                 const Watch& watch);
    qint64 now() const;

    QString businessId_;
    DashboardQueries& queries_;
    Clock now_;
    const core::Logger& logger_;
    bool closed_ = false;
    std::array<WatchSubscription, kSlotCount> slots_{};
};

}  // namespace dashboard
