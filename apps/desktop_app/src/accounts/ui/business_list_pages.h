#pragma once
// The business management page (the user's businesses, switching and deleting) and the
// read-only page of one business. Each page owns its state object.
#include "core/foundation/page_state.h"
#include "accounts/ui/member_table.h"
#include "accounts/state/business_list_cubit.h"
#include "core/foundation/subscription.h"
#include "core/navigation/menu_permission.h"
#include "core/navigation/navigator.h"

#include <memory>
#include <QLabel>
#include <QWidget>

#include <any>
#include <functional>
#include <vector>
#include <memory>

class QLabel;
class QGridLayout;

namespace uikit {
struct RowActionItem;
class FlexTable;
class PageHeaderBar;
}  // namespace uikit

namespace accounts {

// How the management screens move on; calls run after the calling handler has returned.
struct ManagementNavigation {
    std::function<void(const QString& name, const core::RouteExtras& extras)> replace;
    std::function<void(const QString& name, const core::RouteExtras& extras, core::Navigator::PopCallback onPopped)>
        push;
    std::function<void(const std::any& result)> pop;
    // The home screen's route (core::RouteRole::home), which its area claims.
    QString home;
};

// Delivers the application's current business id now and after each change, until the
// subscription ends.
using CurrentBusinessWatch = std::function<core::Subscription(std::function<void(const QString&)>)>;
// Opens the create-business form over the page; `onCreated` runs after a save.
using CreateBusinessSheetOpener = std::function<void(QWidget* over, std::function<void()> onCreated)>;

class BusinessManagementPage : public QWidget {
    Q_OBJECT
public:
    struct Deps {
        ManagementNavigation navigation;
        CurrentBusinessWatch watchCurrentBusinessId;
        CreateBusinessSheetOpener openCreate;
        ReconnectForBusiness reconnect;
        std::function<double()> downloadProgress;  // the sync's download progress, 0 to 1
        std::function<int()> openCarts;            // the sale carts a switch would lose
    };
    BusinessManagementPage(std::unique_ptr<UserBusinessListCubit> cubit, core::MenuPermission permission, Deps deps,
                           QWidget* parent = nullptr);
    UserBusinessListCubit& cubit() const { return *cubit_; }
    uikit::FlexTable* table() const { return list_.members.table; }
    uikit::PageHeaderBar* header() const { return list_.header; }
    QWidget* offlineView() const { return offline_; }
    // The row actions, as the row's action menu runs them.
    void activate(const UserBusinessItem& business);
    void view(const UserBusinessItem& business);
    void remove(const UserBusinessItem& business);

private:
    void render(const UserBusinessListState& previous, const UserBusinessListState& now);
    void rebuildTable(const UserBusinessListState& state);
    // The actions of a row of the table, read when the row is drawn or pressed.
    std::vector<uikit::RowActionItem> rowActions(int row);
    core::PageState<UserBusinessListCubit> cubit_;
    core::Subscription stateWatch_;
    core::MenuPermission permission_;
    Deps deps_;
    core::Subscription businessWatch_;
    QLabel* offline_;
    parts::MemberList list_;
    UserBusinessListState shown_;
    // The rows the table shows.
    std::shared_ptr<const std::vector<UserBusinessItem>> rows_ =
        std::make_shared<const std::vector<UserBusinessItem>>();
};

class BusinessDetailsPage : public QWidget {
    Q_OBJECT
public:
    explicit BusinessDetailsPage(UserBusinessItem business, QWidget* parent = nullptr);
    const UserBusinessItem& business() const { return business_; }
    int columnCount() const { return columns_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // One column on mobile and tablet widths, two on desktop.
    void placeTiles();
    UserBusinessItem business_;
    QGridLayout* grid_;
    QList<QWidget*> tiles_;
    int columns_ = 0;
};

}  // namespace accounts
