#pragma once
// The party details screen: the party's name with its edit action over two tabs, the party's
// info with its period totals and actions, and its transactions of the period.
#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"
#include "core/navigation/route_extras.h"
#include "core/navigation/route_roles.h"
#include "parties/state/party_details_cubit.h"
#include "uikit/headers.h"

#include <QUrlQuery>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class QStackedLayout;
class QTabWidget;
class QVBoxLayout;
namespace uikit {
class DateScopeFilter;
class EmptyRecordsView;
class FlexTable;
class StatusBadge;
class SummaryAmountTile;
}  // namespace uikit

namespace parties {

// One total of the Info tab and the total list it opens.
struct PartyTotalTile {
    uikit::Tx title;
    double PartyTotals::*amount;
    bool arrowUp;
    int accent;  // 0 primary, 1 positive, 2 negative
    core::RouteRole list;  // the other area's total list
    std::any type;
};
std::vector<PartyTotalTile> partyTotalTiles();

class PartyDetailsPage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // Pushes the route with its extras and query parameters.
        std::function<void(const QString& route, const core::RouteExtras& extras, const QUrlQuery& query)> open;
        // The permissions of the "sales" and "purchase" menus, given to the entries it opens.
        core::MenuPermission salesPermission;
        core::MenuPermission purchasePermission;
        // The other areas' lists and entries, by their parts, and the vouchers' details, by their
        // kinds' openers; null: they open nothing.
        const core::RouteRoles* roles = nullptr;
        const core::VoucherOpeners* vouchers = nullptr;
    };
    PartyDetailsPage(std::unique_ptr<PartyDetailsCubit> cubit, core::MenuPermission permission, Actions actions,
                     QWidget* parent = nullptr);
    PartyDetailsCubit& cubit() { return *cubit_; }
    QTabWidget* tabs() const { return tabs_; }
    uikit::FlexTable* transactionsTable() const { return table_; }
    const std::vector<uikit::SummaryAmountTile*>& tiles() const { return tiles_; }
    // The shown actions of a visible transaction row.
    std::vector<uikit::RowActionItem> rowActions(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Two columns of total tiles on a desktop-wide page, one otherwise.
    void placeTiles();
    void render();
    void renderInfo(const PartyDetailsState& s);
    void renderTransactions(const PartyDetailsState& s);
    void retranslate();
    void edit();
    void onState(const PartyDetailsState& s);
    QWidget* buildInfoTab();
    QWidget* buildTransactionsTab();
    uikit::DateScopeFilter* periodFilter(QWidget* parent);

    core::PageState<PartyDetailsCubit> cubit_;
    core::MenuPermission permission_;
    Actions actions_;
    core::Subscription openWatch_;
    bool wasOpen_ = false;
    // The party entry's "redirect_from", fixed by the party the page was opened with.
    const QString redirectFrom_;
    QLabel* nameTitle_;
    QLabel* name_;
    QTabWidget* tabs_;
    // Info tab
    QStackedLayout* infoStack_;
    QLabel* infoHeads_[4];
    QLabel* address_;
    QLabel* mobile_;
    uikit::StatusBadge* balance_;
    QWidget* paymentHost_;
    QVBoxLayout* paymentLayout_;
    QLabel* note_;
    QLabel* dateTitle_;
    uikit::DateScopeFilter* infoPeriod_;
    QGridLayout* tileGrid_;
    int tileColumns_ = 0;
    std::vector<uikit::SummaryAmountTile*> tiles_;
    QWidget* buttonsHost_;
    QVBoxLayout* buttonsLayout_;
    QWidget* buttons_ = nullptr;
    // Transactions tab
    QStackedLayout* txStack_;
    QLabel* txBalanceTitle_;
    uikit::StatusBadge* txBalance_;
    uikit::DateScopeFilter* txPeriod_;
    uikit::FlexTable* table_;
    uikit::EmptyRecordsView* empty_;
    std::shared_ptr<const std::vector<books::VoucherTransaction>> rows_;
    QString shownKey_;
};

}  // namespace parties
