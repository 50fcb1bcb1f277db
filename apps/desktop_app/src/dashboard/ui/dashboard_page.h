#pragma once
// The dashboard: the first page after the PIN. The top blocks (cash, bank, stock, the four money
// tiles, the period filter and the sales overview), the graph band and the grid of five lists.
// Every block shows its own field of the state object's state; the figures open the lists behind
// them with the period on screen.
#include "dashboard/state/dashboard_cubit.h"
#include "dashboard/ui/dashboard_list_card.h"

#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"
#include "core/navigation/route_extras.h"
#include "core/navigation/route_roles.h"
#include "uikit/dates.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QLabel;

namespace uikit {
class DateScopeFilter;
}

namespace dashboard {

class BankBalanceCard;
class DashboardTile;
class FigureEntry;
class SalesShareChart;
class SalesShareTile;
class SalesPurchaseGraphCard;

// What the page reads from and does to the rest of the application.
struct DashboardActions {
    // Pushes a route over the dashboard.
    std::function<void(const QString& route, const core::RouteExtras& extras)> open;
    // The lists are other areas' routes, opened by the part each plays; null: nothing opens.
    const core::RouteRoles* roles = nullptr;
    // The user's permission for the menu key "sales", none without such a menu item.
    std::function<std::optional<core::MenuPermission>()> salesPermission;
    // The device's date type, for the expiry dates, and a watch that calls back when it may have
    // changed (the expiry dates are written again).
    std::function<uikit::DateType()> dateType;
    std::function<core::Subscription(std::function<void()>)> watchDateType;
};

// "Today Sales Overview" when the period starts and ends on the same day, else "Total Sale Overview".
uikit::Tx salesOverviewTitle(const uikit::DateRange& range);
// An amount without its sign, in taka.
QString absoluteTakaText(double amount);
// The expiry scope as the kit's option and back.
uikit::OptionKey expiryScopeOption(ExpiryScope scope);
ExpiryScope expiryScopeOfOption(uikit::OptionKey option);

// The cash in hand card above the cash in and out tiles, and the bank card beside them (2 : 1).
class CashSummaryBlock : public QWidget {
    Q_OBJECT
public:
    CashSummaryBlock(std::function<void(const QString& mode)> openCashInHand, std::function<void(bool in)> openCash,
                     QWidget* parent = nullptr);
    void show(const DashboardState& state);
    QLabel* cashInHandValue() const { return cashInHandValue_; }
    QWidget* cashInHandCard() const { return cashInHandCard_; }
    DashboardTile* cashInTile() const { return cashIn_; }
    DashboardTile* cashOutTile() const { return cashOut_; }
    BankBalanceCard* bankCard() const { return bank_; }

private:
    void retranslate();
    QWidget* cashInHandCard_;
    QLabel* cashInHandTitle_;
    QLabel* cashInHandValue_;
    DashboardTile* cashIn_;
    DashboardTile* cashOut_;
    BankBalanceCard* bank_;
    std::optional<double> cashInHand_, cashInAmount_, cashOutAmount_;
};

// "Cash In Bank (n) " over "Cash In Mobile Banking (n)", each opening its pay-mode kind.
class BankBalanceCard : public QWidget {
    Q_OBJECT
public:
    BankBalanceCard(std::function<void(const QString& mode)> openMode, QWidget* parent = nullptr);
    void show(const BankBalanceSummary& balances);
    FigureEntry* bankEntry() const { return bank_; }
    FigureEntry* mobileEntry() const { return mobile_; }

private:
    void retranslate();
    FigureEntry* bank_;
    FigureEntry* mobile_;
    std::optional<BankBalanceSummary> shown_;
};

// "Total Product" over "Total Value"; no click.
class StockValueCard : public QWidget {
    Q_OBJECT
public:
    explicit StockValueCard(QWidget* parent = nullptr);
    void show(const StockSummaryTotals& totals);
    FigureEntry* productEntry() const { return product_; }
    FigureEntry* valueEntry() const { return value_; }

private:
    void retranslate();
    FigureEntry* product_;
    FigureEntry* value_;
    std::optional<StockSummaryTotals> shown_;
};

// The title that follows the period, the donut, the total band and the cash and due tiles.
class SalesOverviewCard : public QWidget {
    Q_OBJECT
public:
    // `openSales` with the sale type's name: "all", "cash" or "due".
    SalesOverviewCard(std::function<void(const QString& type)> openSales, QWidget* parent = nullptr);
    void show(const DashboardState& state);
    QLabel* titleLabel() const { return title_; }
    SalesShareChart* chart() const { return chart_; }
    QLabel* totalValue() const { return totalValue_; }
    QWidget* totalBand() const { return totalBand_; }
    SalesShareTile* cashTile() const { return cashTile_; }
    SalesShareTile* dueTile() const { return dueTile_; }

private:
    void retranslate();
    QLabel* title_;
    SalesShareChart* chart_;
    QWidget* totalBand_;
    QLabel* totalTitle_;
    QLabel* totalValue_;
    SalesShareTile* cashTile_;
    SalesShareTile* dueTile_;
    std::optional<uikit::DateRange> range_;
    std::optional<std::pair<double, double>> amounts_;
};

// The three bands in one vertically scrolling list on the light blue-grey ground.
class DashboardBody : public QScrollArea {
    Q_OBJECT
public:
    DashboardBody(DashboardCubit& cubit, DashboardActions actions, QWidget* parent = nullptr);
    ~DashboardBody() override;

    CashSummaryBlock* cashSummary() const { return cashSummary_; }
    StockValueCard* stockCard() const { return stockCard_; }
    DashboardTile* receivableTile() const { return receivable_; }
    DashboardTile* payableTile() const { return payable_; }
    DashboardTile* paidToSupplierTile() const { return paidToSupplier_; }
    DashboardTile* dueCollectionTile() const { return dueCollection_; }
    uikit::DateScopeFilter* periodFilter() const { return filter_; }
    SalesOverviewCard* salesOverview() const { return salesOverview_; }
    QWidget* graphBand() const { return graphBox_; }
    SalesPurchaseGraphCard* graphCard() const { return graph_; }
    DashboardListCard<TopSellingProduct>* topSellingCard() const { return topSelling_; }
    DashboardListCard<messages::Reminder>* remindersCard() const { return reminders_; }
    DashboardListCard<stock::StockListItem>* lowStockCard() const { return lowStock_; }
    DashboardListCard<ExpiringBatch>* expiringCard() const { return expiring_; }
    DashboardListCard<stock::StockListItem>* stockListCard() const { return stockList_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* topBlocks(QWidget* parent);
    QWidget* graphBandOf(QWidget* parent);
    QWidget* listsGrid(QWidget* parent);
    // The graph card goes into the band's box here.
    void placeGraph(QWidget* band);
    void show(const DashboardState& state);
    void retranslate();
    void sizeBands();
    // Pushes the route of `role` with the extras made from the state at the moment of the click.
    void open(core::RouteRole role, const std::function<QMap<QString, std::any>(const DashboardState&)>& extras);

    DashboardCubit& cubit_;
    DashboardActions actions_;
    core::Subscription stateWatch_;
    core::Subscription dateTypeWatch_;
    uikit::DateType shownDateType_ = uikit::DateType::simpleDate;
    CashSummaryBlock* cashSummary_;
    StockValueCard* stockCard_;
    DashboardTile* receivable_;
    DashboardTile* payable_;
    DashboardTile* paidToSupplier_;
    DashboardTile* dueCollection_;
    uikit::DateScopeFilter* filter_;
    SalesOverviewCard* salesOverview_;
    QWidget* graphBandHolder_;
    QWidget* graphBox_;
    SalesPurchaseGraphCard* graph_ = nullptr;
    QWidget* gridHolder_;
    QGridLayout* grid_;
    DashboardListCard<TopSellingProduct>* topSelling_;
    DashboardListCard<messages::Reminder>* reminders_;
    DashboardListCard<stock::StockListItem>* lowStock_;
    DashboardListCard<ExpiringBatch>* expiring_;
    DashboardListCard<stock::StockListItem>* stockList_;
    std::optional<DashboardState> shown_;
};

// The route's page: it owns the queries and the state object (closed when the page goes).
class DashboardPage : public QWidget {
    Q_OBJECT
public:
    DashboardPage(std::unique_ptr<DashboardQueries> queries, std::unique_ptr<DashboardCubit> cubit,
                  DashboardActions actions, QWidget* parent = nullptr);
    ~DashboardPage() override;
    DashboardCubit& cubit() { return *cubit_; }
    DashboardBody* body() const { return body_; }

private:
    // Declared before the state object: it outlives every use the state object makes of it.
    std::unique_ptr<DashboardQueries> queries_;
    core::PageState<DashboardCubit> cubit_;
    DashboardBody* body_;
};

}  // namespace dashboard
