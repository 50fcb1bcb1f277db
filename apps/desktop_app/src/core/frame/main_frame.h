#pragma once
// The window layout around every screen that is not full-window: the navigation panel, the
// Quick Sale box, the app bar and the frame's page stack.
#include "core/foundation/subscription.h"
#include "core/foundation/page_state.h"
#include "core/frame/navigation_cubit.h"
#include "core/navigation/route_extras.h"
#include "core/navigation/menu_models.h"
#include "core/navigation/pages_ahead.h"
#include "core/navigation/route_roles.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QIcon;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QPropertyAnimation;

namespace core {

class Navigator;

// "redirect_from" of the menus that open a list with a preset filter (empty for the others).
QString redirectFromOfMenu(const QString& menuKey);

// The extras a panel tap passes for an item.
RouteExtras panelExtrasOf(const core::ReportMenuItem& item);

class FollowedAvatar;

// A kit SVG as a panel icon: white, or primary when selected; primary while its button is checked.
QIcon twoStateIcon(const QString& asset, bool selected);

class MainFrame : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int panelWidth READ panelWidth WRITE setPanelWidth)
public:
    static constexpr int kCollapsedWidth = 64;
    static constexpr int kExpandedWidth = 248;
    static constexpr int kPanelAnimationMs = 250;
    static constexpr int kIconSize = 22;
    static constexpr int kPanelMargin = 8;
    static constexpr int kNestedIndent = 16;
    static constexpr int kScrollBarRoom = 12;
    static constexpr int kCollapsedTileHeight = 40;
    static constexpr int kLogoHeight = 32;

    struct Context {
        Navigator* navigator = nullptr;
        // What the frame's state follows and runs (must be given; outlives the frame).
        NavigationServices* services = nullptr;
        // After a sign-out went through.
        std::function<void()> onSignedOut;
        // How many sale carts hold lines (none given: no cart to lose).
        std::function<int()> openCarts;
        std::function<Subscription(std::function<void(const QList<core::ReportMenuGroup>&)>)> watchMenuGroups;
        // Where the business and user pictures are downloaded (may be empty).
        QString attachmentsDirectory;
        // Told of every entry chosen in the panel, before its route opens.
        std::function<void(const core::ReportMenuItem&)> onMenuItemSelected;
        QString appVersion;
        // The app bar's sync button, given the frame's refresh action.
        std::function<QWidget*(QWidget* parent, std::function<void()> refresh)> syncButton;
        // Asked to build the counter's next sale ahead once the menus have settled (may be null).
        PagesAhead* pagesAhead = nullptr;
        // The routes that play the frame's parts: the home screen, the quick entries, the profile
        // pages (none: the frame opens none of them).
        const RouteRoles* roles = nullptr;
    };
    // After the last change of the menus: the counter's page is built hidden then, off the
    // turns that show the frame's own page.
    static constexpr int kSaleEntryAheadDelayMs = 2000;

    MainFrame(const QString& key, QWidget* frameStack, Context context, QWidget* parent = nullptr);
    ~MainFrame() override;

    NavigationCubit& cubit() { return *cubit_; }
    const QString& key() const { return key_; }
    const core::ReportMenuItem& selectedItem() const { return selected_; }
    const QList<core::ReportMenuGroup>& menuGroups() const { return groups_; }
    int panelWidth() const { return panelWidth_; }
    // The widths the panel takes: collapsed as wide as the Quick Sale box, expanded as wide as its
    // longest label needs (never below the constants above).
    int collapsedPanelWidth() const { return collapsedWidth_; }
    int expandedPanelWidth() const { return expandedWidth_; }
    void setPanelWidth(int width);
    // What a tap on an expanded tile does.
    void openMenuItem(const core::ReportMenuItem& item);
    void openQuickEntry(int index);  // 0 POS, 1 Purchase, 2 Product entry, 3 E-commerce
    void toggleProfileMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render(const NavigationState& state);
    void rebuildPanel();
    // A page opened outside the panel (the app bar, Quick Sale): the panel marks the menu that
    // opens the same route, or none.
    // The route that plays `role` (empty when no area claims it).
    QString routeOf(RouteRole role) const;
    void selectMenuOfRoute(const QString& route);
    // The panel's first entry, opening the route of core::RouteRole::home.
    core::ReportMenuItem homeMenuItem() const;
    void layoutPanel();
    void updateAppBar();
    QWidget* buildAppBar();
    void confirmSignOut();
    void fitQuickSale();
    QIcon menuIcon(const QString& key, bool selected) const;
    QIcon nestedTileIcon() const;

    QString key_;
    Context context_;
    PageState<NavigationCubit> cubit_;
    Subscription stateWatch_;
    Subscription menuWatch_;
    QTimer aheadTimer_;
    QList<core::ReportMenuGroup> groups_;
    core::ReportMenuItem selected_;
    NavigationState lastState_;

    QStackedWidget* body_ = nullptr;
    QWidget* working_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* panel_ = nullptr;
    QStackedWidget* panelLists_ = nullptr;
    QPropertyAnimation* panelAnimation_ = nullptr;
    int panelWidth_ = kCollapsedWidth;
    int collapsedWidth_ = kCollapsedWidth;
    int expandedWidth_ = kExpandedWidth;
    QToolButton* quickSale_ = nullptr;
    QLabel* panelLogo_ = nullptr;
    QToolButton* leading_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* businessName_ = nullptr;
    QLabel* userName_ = nullptr;
    FollowedAvatar* businessAvatar_ = nullptr;
    FollowedAvatar* userAvatar_ = nullptr;
    QPointer<QWidget> profileMenu_;
    QPointer<QWidget> titledPage_;  // the top page, whose own title the app bar shows
    int appBarHeight_ = 56;
};

}  // namespace core
