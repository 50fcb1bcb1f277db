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
    loadDashboard();
}

DashboardCubit::~DashboardCubit() { close(); }

qint64 DashboardCubit::now() const { return now_ ? now_() : QDateTime::currentMSecsSinceEpoch(); }

template <typename T>
Deliver<T> DashboardCubit::listener(std::function<Changes(const T&)> change) {
    return [self = QPointer<DashboardCubit>(this), change = std::move(change)](const T& value) {
        if (!self || self->closed_) return;
        self->emitState(self->state().copyWith(change(value)));
    };
}

ErrorCallback DashboardCubit::errorLogger(const char* query) const {
    // The field keeps its last value; the other queries go on.
    return [logger = &logger_, query](const QString& error) {
        logger->severe(QStringLiteral("[Exception] %1: ").arg(QLatin1String(query)), error);
    };
}

void DashboardCubit::replace(Slot slot, WatchSubscription subscription) {
    if (closed_) return;
    slots_[size_t(slot)] = std::move(subscription);
}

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
    emitState(state().copyWith({.dateRange = range}));
    const qint64 start = range.from.toMSecsSinceEpoch();
    const qint64 end = range.to.toMSecsSinceEpoch();
    // Each old subscription ends before its replacement starts: nothing of the old period arrives.
    slots_[size_t(Slot::cashFlowSummary)].cancel();
    replace(Slot::cashFlowSummary,
            queries_.watchCashFlowSummary(businessId_, start, end,
                                          listener<cash::CashInHandSummary>([](const cash::CashInHandSummary& s) {
                                              return Changes{.cashFlowSummary = s};
                                          }),
                                          errorLogger("watchCashFlowSummary")));
    slots_[size_t(Slot::cashInHand)].cancel();
    replace(Slot::cashInHand,
            queries_.watchCashInHandSummary(
                businessId_, listener<double>([](const double& amount) { return Changes{.cashInHand = amount}; }),
                errorLogger("watchCashInHandSummary")));
    slots_[size_t(Slot::graph)].cancel();
    replace(Slot::graph, queries_.watchSalesPurchaseGraph(
                             businessId_, start, end,
                             listener<QList<cash::SalesPurchaseGraphPoint>>(
                                 [](const QList<cash::SalesPurchaseGraphPoint>& points) {
                                     return Changes{.graphPoints = points};
                                 }),
                             errorLogger("watchSalesPurchaseGraph")));
}

void DashboardCubit::loadReceivablePayable() {
    if (closed_) return;
    slots_[size_t(Slot::receivablePayable)].cancel();
    replace(Slot::receivablePayable,
            queries_.watchReceivablePayable(businessId_,
                                            listener<cash::ReceivablePayable>([](const cash::ReceivablePayable& r) {
                                                return Changes{.totalReceivable = r.totalReceivable,
                                                               .totalPayable = r.totalPayable};
                                            }),
                                            errorLogger("watchReceivablePayable")));
}

void DashboardCubit::loadBankBalances() {
    if (closed_) return;
    slots_[size_t(Slot::bankBalances)].cancel();
    replace(Slot::bankBalances,
            queries_.watchBankBalanceSummary(businessId_,
                                             listener<cash::BankBalanceSummary>([](const cash::BankBalanceSummary& b) {
                                                 return Changes{.bankBalances = b};
                                             }),
                                             errorLogger("watchBankBalanceSummary")));
}

void DashboardCubit::loadStockSummary() {
    if (closed_) return;
    slots_[size_t(Slot::stockSummary)].cancel();
    replace(Slot::stockSummary,
            queries_.watchStockSummaryTotals(businessId_,
                                             listener<stock::StockSummaryTotals>([](const stock::StockSummaryTotals& t) {
                                                 return Changes{.stockSummary = t};
                                             }),
                                             errorLogger("watchStockSummaryTotals")));
}

void DashboardCubit::loadStockItems() {
    if (closed_) return;
    slots_[size_t(Slot::stockItems)].cancel();
    replace(Slot::stockItems, queries_.watchLowStockItems(businessId_, false, true, kDashboardStockRows,
                                                          listener<QList<stock::StockListItem>>(
                                                              [](const QList<stock::StockListItem>& items) {
                                                                  return Changes{.stockItems = items};
                                                              }),
                                                          errorLogger("watchLowStockItems")));
}

void DashboardCubit::loadLowStockItems() {
    if (closed_) return;
    slots_[size_t(Slot::lowStockItems)].cancel();
    replace(Slot::lowStockItems, queries_.watchLowStockItems(businessId_, true, false, kDashboardStockRows,
                                                             listener<QList<stock::StockListItem>>(
                                                                 [](const QList<stock::StockListItem>& items) {
                                                                     return Changes{.lowStockItems = items};
                                                                 }),
                                                             errorLogger("watchLowStockItems")));
}

void DashboardCubit::loadExpiringBatches(std::optional<int> days) {
    if (closed_) return;
    slots_[size_t(Slot::expiringBatches)].cancel();
    replace(Slot::expiringBatches,
            queries_.watchExpiringBatches(businessId_, days.value_or(stock::kDefaultExpiryDays), now(),
                                          listener<QList<stock::ExpiringBatch>>(
                                              [](const QList<stock::ExpiringBatch>& batches) {
                                                  return Changes{.expiringBatches = batches};
                                              }),
                                          errorLogger("watchExpiringBatches")));
}

void DashboardCubit::loadTopSellingProducts() {
    if (closed_) return;
    slots_[size_t(Slot::topSellingProducts)].cancel();
    replace(Slot::topSellingProducts,
            queries_.watchTopSellingProducts(businessId_,
                                             listener<QList<products::TopSellingProduct>>(
                                                 [](const QList<products::TopSellingProduct>& list) {
                                                     return Changes{.topSellingProducts = list};
                                                 }),
                                             errorLogger("watchTopSellingProducts")));
}

void DashboardCubit::loadUpcomingReminders() {
    if (closed_) return;
    slots_[size_t(Slot::upcomingReminders)].cancel();
    replace(Slot::upcomingReminders,
            queries_.watchUpcomingReminders(businessId_, now(),
                                            listener<std::vector<messages::Reminder>>(
                                                [](const std::vector<messages::Reminder>& list) {
                                                    return Changes{.upcomingReminders = list};
                                                }),
                                            errorLogger("watchUpcomingReminders")));
}

void DashboardCubit::changeExpiryScope(ExpiryScope scope) {
    if (closed_) return;
    emitState(state().copyWith({.expiryScope = scope}));
    loadExpiringBatches(expiryScopeDays(scope));
}

void DashboardCubit::close() {
    if (closed_) return;
    closed_ = true;
    for (WatchSubscription& subscription : slots_) subscription.cancel();
}

}  // namespace dashboard
