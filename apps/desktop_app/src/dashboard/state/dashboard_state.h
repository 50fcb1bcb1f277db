#pragma once
// The dashboard's immutable state: the period's money totals and graph, the standing figures and
// the five short lists, each filled by its own watched query.
#include "cash/data/cash_summary.h"
#include "dashboard/data/dashboard_figures.h"
#include "messages/reminders/data/reminder_models.h"
#include "dashboard/data/top_selling.h"
#include "stock/data/stock_list.h"
#include "dashboard/data/stock_totals.h"
#include "uikit/dates.h"

#include <QList>

#include <optional>
#include <vector>

namespace dashboard {

// Nothing changes it: every part of the dashboard shows its own field as soon as it arrives.
enum class DashboardStatus { loading };

enum class ExpiryScope { next3Days, next7Days, next15Days, next30Days };
// 3, 7, 15 or 30.
int expiryScopeDays(ExpiryScope scope);

struct DashboardState {
    DashboardStatus status = DashboardStatus::loading;
    cash::CashInHandSummary cashFlowSummary{};
    double totalReceivable = 0.0;
    double totalPayable = 0.0;
    QList<SalesPurchaseGraphPoint> graphPoints{};
    uikit::DateRange dateRange{};
    QList<stock::StockListItem> stockItems{};
    QList<stock::StockListItem> lowStockItems{};
    QList<ExpiringBatch> expiringBatches{};
    QList<TopSellingProduct> topSellingProducts{};
    std::vector<messages::Reminder> upcomingReminders{};
    StockSummaryTotals stockSummary{};
    double cashInHand = 0.0;
    BankBalanceSummary bankBalances{};
    ExpiryScope expiryScope = ExpiryScope::next7Days;

    // The state of a new dashboard: today, zeros and empty lists, the seven days' expiry scope.
    static DashboardState initial();

    struct Changes {
        std::optional<cash::CashInHandSummary> cashFlowSummary{};
        std::optional<double> totalReceivable{};
        std::optional<double> totalPayable{};
        std::optional<QList<SalesPurchaseGraphPoint>> graphPoints{};
        std::optional<uikit::DateRange> dateRange{};
        std::optional<QList<stock::StockListItem>> stockItems{};
        std::optional<QList<stock::StockListItem>> lowStockItems{};
        std::optional<QList<ExpiringBatch>> expiringBatches{};
        std::optional<QList<TopSellingProduct>> topSellingProducts{};
        std::optional<std::vector<messages::Reminder>> upcomingReminders{};
        std::optional<StockSummaryTotals> stockSummary{};
        std::optional<double> cashInHand{};
        std::optional<BankBalanceSummary> bankBalances{};
        std::optional<ExpiryScope> expiryScope{};
    };
    // The given fields replaced, the others kept; the status is always loading.
    DashboardState copyWith(Changes changes) const;

    friend bool operator==(const DashboardState&, const DashboardState&) = default;
};

}  // namespace dashboard
