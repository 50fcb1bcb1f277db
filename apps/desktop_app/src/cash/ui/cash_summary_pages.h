#pragma once
// The cash in hand screen (one pay-mode kind) and the cash flow screen (all pay modes): a
// balance card with the date-wise filter and tiles that open the lists behind their figures.
#include "cash/state/cash_summary_cubits.h"
#include "core/foundation/page_state.h"
#include "core/foundation/subscription.h"
#include "core/navigation/menu_permission.h"
#include "core/navigation/route_extras.h"
#include "core/navigation/route_roles.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace uikit {
class PeriodSummaryCard;
class SummaryAmountTile;
}  // namespace uikit

namespace cash {

// One figure of a summary screen and what a tap on it opens.
struct SummaryTileSpec {
    QString objectName;
    uikit::Tx title;
    std::function<double(const CashInHandSummary&)> amount;
    QString icon;      // under "packages/uikit/assets/icons/", empty for none
    bool moneyIn = true;
    QString route;  // the cash area's own route; empty: opens nothing, or `role`'s
    QMap<QString, std::any> extras;
    std::optional<core::RouteRole> role;  // another area's list, by the part it plays
};

struct CashSummaryActions {
    std::function<void(const QString& route, const core::RouteExtras& extras)> open;
    // The permission of a menu of the application state; the empty one when it is absent.
    std::function<core::MenuPermission(const QString& menuKey)> permissionOf;
    // The other areas' lists, by their parts; null: their tiles open nothing.
    const core::RouteRoles* roles = nullptr;
};

// The tiles of the cash in hand screen for a kind ("cash" shows the owner tiles too).
std::vector<SummaryTileSpec> cashInHandTiles(const QString& mode);
// The three groups of the cash flow screen.
std::vector<std::vector<SummaryTileSpec>> cashFlowTileGroups(const core::MenuPermission& pagePermission);
uikit::Tx cashInHandModeTitle(const QString& mode);

class CashInHandPage : public QWidget {
    Q_OBJECT
public:
    CashInHandPage(std::unique_ptr<CashInHandCubit> cubit, CashSummaryActions actions, QWidget* parent = nullptr);
    ~CashInHandPage() override;
    CashInHandCubit& cubit() { return *cubit_; }

private:
    void render();
    void openTile(const SummaryTileSpec& tile);
    core::PageState<CashInHandCubit> cubit_;
    CashSummaryActions actions_;
    std::vector<SummaryTileSpec> specs_;
    uikit::PeriodSummaryCard* card_;
    std::vector<uikit::SummaryAmountTile*> tiles_;
};

class CashFlowPage : public QWidget {
    Q_OBJECT
public:
    CashFlowPage(std::unique_ptr<CashFlowCubit> cubit, core::MenuPermission permission, CashSummaryActions actions,
                 QWidget* parent = nullptr);
    ~CashFlowPage() override;
    CashFlowCubit& cubit() { return *cubit_; }

private:
    void render();
    void openTile(const SummaryTileSpec& tile);
    core::PageState<CashFlowCubit> cubit_;
    core::MenuPermission permission_;
    CashSummaryActions actions_;
    std::vector<SummaryTileSpec> specs_;
    uikit::PeriodSummaryCard* card_;
    std::vector<uikit::SummaryAmountTile*> tiles_;
};

}  // namespace cash
