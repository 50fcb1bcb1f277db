/*
 * Produces dashboard states as plain values: a starting one, then a changed copy for each set of
 * changes, leaving the state it came from untouched.
 */
#include "dashboard/state/dashboard_state.h"

namespace dashboard {

int expiryScopeDays(ExpiryScope scope) {
    switch (scope) {
        case ExpiryScope::next3Days: return 3;
        case ExpiryScope::next7Days: return 7;
        case ExpiryScope::next15Days: return 15;
        case ExpiryScope::next30Days: return 30;
    }
    // Reached only by a value outside the enum. With no default case above, compilers can warn
    // when a new scope lacks its number.
    return 30;
}

DashboardState DashboardState::initial() {
    DashboardState state;
    // Today depends on the moment of the call; the other fields keep their member defaults.
    state.dateRange = uikit::todayDateRange();
    return state;
}

DashboardState DashboardState::copyWith(Changes c) const {
    DashboardState next = *this;
    next.status = DashboardStatus::loading;
    // Presence decides, not the value: a total of 0.0 or an empty list replaces the old one, while
    // an unset optional keeps it.
    if (c.cashFlowSummary) next.cashFlowSummary = *c.cashFlowSummary;
    if (c.totalReceivable) next.totalReceivable = *c.totalReceivable;
    if (c.totalPayable) next.totalPayable = *c.totalPayable;
    if (c.graphPoints) next.graphPoints = std::move(*c.graphPoints);
    if (c.dateRange) next.dateRange = *c.dateRange;
    if (c.stockItems) next.stockItems = std::move(*c.stockItems);
    if (c.lowStockItems) next.lowStockItems = std::move(*c.lowStockItems);
    if (c.expiringBatches) next.expiringBatches = std::move(*c.expiringBatches);
    if (c.topSellingProducts) next.topSellingProducts = std::move(*c.topSellingProducts);
    if (c.upcomingReminders) next.upcomingReminders = std::move(*c.upcomingReminders);
    if (c.stockSummary) next.stockSummary = *c.stockSummary;
    if (c.cashInHand) next.cashInHand = *c.cashInHand;
    if (c.bankBalances) next.bankBalances = *c.bankBalances;
    if (c.expiryScope) next.expiryScope = *c.expiryScope;
    return next;
}

}  // namespace dashboard
