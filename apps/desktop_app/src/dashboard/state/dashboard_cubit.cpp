/*
 * Turns watched queries into updates of one DashboardState. A load method gives rewatch a slot, a
 * function that starts the query and a mapper from the delivered value to a Changes. The delivery
 * then runs through listener, which copies the current state with that change and emits it. The
 * constructor starts all the loads; a new period or expiry scope restarts the slots it affects,
 * and close() ends them all through the closed_ flag and the cancels.
 */
#include "dashboard/state/dashboard_cubit.h"

#include <QDateTime>
#include <QPointer>

namespace dashboard {

using Changes = DashboardState::Changes;

DashboardCubit::DashboardCubit(QString businessId, DashboardQueries& queries, Clock now, QObject* parent)
    : core::Cubit<DashboardState>(DashboardState::initial(), parent),
      businessId_(std::move(businessId)),
      queries_(queries),
      now_(std::move(now)),
      logger_(core::Logger::get(QStringLiteral("DashboardCubit"))) {
    // Runs in the body, once the members are set, so a query that delivers at once finds a usable
    // object.
    loadDashboard();
}

DashboardCubit::~DashboardCubit() { close(); }

// An empty clock falls back to the system time; passing one in pins the expiry window and the
// reminders to a chosen moment.
qint64 DashboardCubit::now() const { return now_ ? now_() : QDateTime::currentMSecsSinceEpoch(); }

template <typename T>
Deliver<T> DashboardCubit::listener(std::function<Changes(const T&)> change) {
    // The QPointer turns null when the object is destroyed, so a late delivery ends here. The
    // change is applied to the state at the time of delivery, which keeps what other queries have
    // set meanwhile.
    return [self = QPointer<DashboardCubit>(this), change = std::move(change)](const T& value) {
        if (!self || self->closed_) return;
        self->emitState(self->state().copyWith(change(value)));
    };
}

// The callback keeps `query` as a bare pointer, so it must be a string literal or other text that
// outlives the subscription.
ErrorCallback DashboardCubit::errorLogger(const char* query) const {
    // The field keeps its last value; the other queries go on.
    return [logger = &logger_, query](const QString& error) {
        logger->severe(QStringLiteral("[Exception] %1: ").arg(QLatin1String(query)), error);
    };
}

void DashboardCubit::replace(Slot slot, WatchSubscription subscription) {
    // If close() ran while the new watch was starting, the slots have already been cancelled and
    // must stay empty of live subscriptions.
    if (closed_) return;
    slots_[size_t(slot)] = std::move(subscription);
}

// Callers spell out T, as it can't be deduced from a lambda given for a std::function. `watch` is
// called before this returns and isn't kept, so it may capture the caller's locals by reference.
template <typename T, typename Watch>
void DashboardCubit::rewatch(Slot slot, const char* query, std::function<Changes(const T&)> change,
                             const Watch& watch) {
    slots_[size_t(slot)].cancel();
    replace(slot, watch(listener<T>(std::move(change)), errorLogger(query)));
}

// The period and the expiry days come from the state, so calling this again keeps what the user
// has chosen.
void DashboardCubit::loadDashboard() {
    loadReceivablePayable();
    loadDashboardGraph(state().dateRange);
    loadBankBalances();
    loadStockSummary();
    loadStockItems();
    loadLowStockItems();
    loadExpiringBatches(expiryScopeDays(state().expiryScope));
    loadTopSellingProducts();
    loadUpcomingReminders();
}

void DashboardCubit::loadDashboardGraph(const uikit::DateRange& range) {
    if (closed_) return;
    // Emitted before the queries start, so the new period is on screen while the figures still
    // show their old values.
    emitState(state().copyWith({.dateRange = range}));
    const qint64 start = range.from.toMSecsSinceEpoch();
    const qint64 end = range.to.toMSecsSinceEpoch();
    // Each old subscription ends before its replacement starts: nothing of the old period arrives.
    rewatch<cash::CashInHandSummary>(
        Slot::cashFlowSummary, "watchCashFlowSummary",
        [](const cash::CashInHandSummary& s) { return Changes{.cashFlowSummary = s}; },
        [&](auto deliver, auto failed) {
            return queries_.watchCashFlowSummary(businessId_, start, end, deliver, failed);
        });
    rewatch<double>(
        Slot::cashInHand, "watchCashInHandSummary", [](const double& amount) { return Changes{.cashInHand = amount}; },
        [&](auto deliver, auto failed) { return queries_.watchCashInHandSummary(businessId_, deliver, failed); });
    rewatch<QList<SalesPurchaseGraphPoint>>(
        Slot::graph, "watchSalesPurchaseGraph",
        [](const QList<SalesPurchaseGraphPoint>& points) { return Changes{.graphPoints = points}; },
        [&](auto deliver, auto failed) {
            return queries_.watchSalesPurchaseGraph(businessId_, start, end, deliver, failed);
        });
}

void DashboardCubit::loadReceivablePayable() {
    if (closed_) return;
    rewatch<ReceivablePayable>(
        Slot::receivablePayable, "watchReceivablePayable",
        [](const ReceivablePayable& r) {
            // One delivery sets both totals in a single emit, so they change together.
            return Changes{.totalReceivable = r.totalReceivable, .totalPayable = r.totalPayable};
        },
        [&](auto deliver, auto failed) { return queries_.watchReceivablePayable(businessId_, deliver, failed); });
}

void DashboardCubit::loadBankBalances() {
    if (closed_) return;
    rewatch<BankBalanceSummary>(
        Slot::bankBalances, "watchBankBalanceSummary",
        [](const BankBalanceSummary& b) { return Changes{.bankBalances = b}; },
        [&](auto deliver, auto failed) { return queries_.watchBankBalanceSummary(businessId_, deliver, failed); });
}

void DashboardCubit::loadStockSummary() {
    if (closed_) return;
    rewatch<StockSummaryTotals>(
        Slot::stockSummary, "watchStockSummaryTotals",
        [](const StockSummaryTotals& t) { return Changes{.stockSummary = t}; },
        [&](auto deliver, auto failed) { return queries_.watchStockSummaryTotals(businessId_, deliver, failed); });
}

void DashboardCubit::loadStockItems() {
    if (closed_) return;
    rewatch<QList<stock::StockListItem>>(
        Slot::stockItems, "watchLowStockItems",
        [](const QList<stock::StockListItem>& items) { return Changes{.stockItems = items}; },
        [&](auto deliver, auto failed) {
            // Same query as in loadLowStockItems, with the two flags the other way round and a
            // slot of its own.
            return queries_.watchLowStockItems(businessId_, false, true, kDashboardStockRows, deliver, failed);
        });
}

void DashboardCubit::loadLowStockItems() {
    if (closed_) return;
    rewatch<QList<stock::StockListItem>>(
        Slot::lowStockItems, "watchLowStockItems",
        [](const QList<stock::StockListItem>& items) { return Changes{.lowStockItems = items}; },
        [&](auto deliver, auto failed) {
            return queries_.watchLowStockItems(businessId_, true, false, kDashboardStockRows, deliver, failed);
        });
}

void DashboardCubit::loadExpiringBatches(std::optional<int> days) {
    if (closed_) return;
    rewatch<QList<ExpiringBatch>>(
        Slot::expiringBatches, "watchExpiringBatches",
        [](const QList<ExpiringBatch>& batches) { return Changes{.expiringBatches = batches}; },
        [&](auto deliver, auto failed) {
            // The time is taken when the watch starts; a later one is passed only when the list is
            // loaded again.
            return queries_.watchExpiringBatches(businessId_, days.value_or(kDefaultExpiryDays), now(), deliver,
                                                 failed);
        });
}

void DashboardCubit::loadTopSellingProducts() {
    if (closed_) return;
    rewatch<QList<TopSellingProduct>>(
        Slot::topSellingProducts, "watchTopSellingProducts",
        [](const QList<TopSellingProduct>& list) { return Changes{.topSellingProducts = list}; },
        [&](auto deliver, auto failed) { return queries_.watchTopSellingProducts(businessId_, deliver, failed); });
}

void DashboardCubit::loadUpcomingReminders() {
    if (closed_) return;
    rewatch<std::vector<messages::Reminder>>(
        Slot::upcomingReminders, "watchUpcomingReminders",
        [](const std::vector<messages::Reminder>& list) { return Changes{.upcomingReminders = list}; },
        [&](auto deliver, auto failed) {
            return queries_.watchUpcomingReminders(businessId_, now(), deliver, failed);
        });
}

void DashboardCubit::changeExpiryScope(ExpiryScope scope) {
    if (closed_) return;
    // The scope goes out first, so the menu shows the choice before its batches arrive.
    emitState(state().copyWith({.expiryScope = scope}));
    loadExpiringBatches(expiryScopeDays(scope));
}

void DashboardCubit::close() {
    if (closed_) return;
    // Set before the cancels, so a delivery that comes in during them is dropped by listener.
    closed_ = true;
    for (WatchSubscription& subscription : slots_) subscription.cancel();
}

}  // namespace dashboard
