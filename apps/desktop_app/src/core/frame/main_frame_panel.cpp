// The frame's navigation panel: its menu tiles, its width and what a tap opens.
#include "core/frame/main_frame.h"

#include "core/foundation/app_log.h"
#include "core/foundation/guarded.h"
#include "core/navigation/navigator.h"
#include "uikit/l10n.h"
#include "uikit/icons.h"
#include "uikit/labels.h"
#include "uikit/scanner.h"
#include "uikit/small_views.h"
#include "uikit/theme.h"

#include <QAbstractAnimation>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace core {

namespace {

// The chained arg calls fill the lowest markers still left, so their order must follow the text:
// id and name take %1 and %2, the four flags %3 to %6, and the last pair %7 and %8.
QString variantText(const MenuPermission& p) {
    return QStringLiteral(
               "MenuPermission(id: %1, name: %2, isRead: %3, isWrite: %4, isDelete: %5, isPrint: %6, "
               "roleId: %7, menuId: %8)")
        .arg(p.id, p.name)
        .arg(p.isRead)
        .arg(p.isWrite)
        .arg(p.isDelete)
        .arg(p.isPrint)
        .arg(p.roleId, p.menuId);
}

// Shared by the tile text and the icon tooltip, so a menu reads the same in both states of the
// panel.
QString menuLabel(const core::ReportMenuItem& item) { return uikit::contentKeyLabel(item.key, item.name); }

}  // namespace

// White on the primary panel; primary on the white box of a selected (or checked) tile.
QIcon twoStateIcon(const QString& asset, bool selected) {
    // Each state gets a pixmap for ratio 1 and one for ratio 2, so the icon stays sharp on
    // high-density screens.
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        const QSize size(MainFrame::kIconSize, MainFrame::kIconSize);
        // A collapsed icon is not checkable and stays in the Off state, so its selection has to be
        // drawn into the Off pixmap. A checkable tile passes false here and turns primary through
        // the On pixmap.
        const QColor off = selected ? uikit::colors::primary : uikit::colors::onPrimary;
        icon.addPixmap(uikit::tintedSvgPixmap(asset, off, size, ratio), QIcon::Normal, QIcon::Off);
        icon.addPixmap(uikit::tintedSvgPixmap(asset, uikit::colors::primary, size, ratio), QIcon::Normal, QIcon::On);
    }
    return icon;
}

namespace {}  // namespace

// Gives the value the opened page receives as "redirect_from". A key outside the table gives an
// empty string, which panelExtrasOf reads as nothing to pass.
QString redirectFromOfMenu(const QString& menuKey) {
    static const QHash<QString, QString> table{
        {"party_payment", "party"},
        {"payment_receive", "received"},
        {"owner_cash_in", "as_owner_cash_in"},
        {"owner_cash_out", "as_owner_cash_out"},
        {"stock", "from_stock"},
        {"low_stock_list", "from_low_stock"},
        {"expiring_items", "from_expiring_products"},
        {"expired_items", "from_expired_products"},
        {"supplier_list", "from_supplier"},
        {"customer_list", "from_customer"},
    };
    return table.value(menuKey);
}

// Builds the extras that go with the route. "stock" yields its permission and redirect_from
// "from_stock"; "reports" yields its permission and id; "dashboard" yields an empty map.
RouteExtras panelExtrasOf(const core::ReportMenuItem& item) {
    QMap<QString, std::any> extras;
    if (item.key != QStringLiteral("dashboard")) extras.insert(QStringLiteral("permission"), item.permission);
    if (item.key == QStringLiteral("reports")) extras.insert(QStringLiteral("id"), item.id);
    const QString redirect = redirectFromOfMenu(item.key);
    if (!redirect.isEmpty()) extras.insert(QStringLiteral("redirect_from"), redirect);
    return RouteExtras::map(std::move(extras));
}

void MainFrame::setPanelWidth(int width) {
    // Stored first, because layoutPanel reads the width from this field.
    panelWidth_ = width;
    layoutPanel();
}

// Places the panel by hand below the app bar, from the stored width and the frame's present
// height. It does nothing until the panel exists.
void MainFrame::layoutPanel() {
    if (!panel_) return;
    // The lower bound keeps the height from going negative when the frame is shorter than its app
    // bar.
    panel_->setGeometry(0, appBarHeight_, panelWidth_, std::max(0, height() - appBarHeight_));
    // The panel can overlap its siblings, so it has to be on top of them after each placement.
    panel_->raise();
    // The footer logo shrinks with the panel rather than being cut.
    static const QPixmap logo = uikit::uikitAssetImage(QStringLiteral("assets/images/velquin.png"));
    // The room is what the margins leave, and at least 1 wide so that a very narrow panel still
    // gives a width to scale to.
    const QSize room(std::max(1, panelWidth_ - 2 * kPanelMargin - 4), kLogoHeight - 4);
    // The label remembers the room its pixmap was fitted to, so a layout that leaves this room
    // unchanged skips the smooth scaling.
    if (panelLogo_ && !logo.isNull() && panelLogo_->property("fittedTo").toSize() != room) {
        const qreal ratio = panelLogo_->devicePixelRatioF();
        // Scaled in device pixels, then marked with the ratio: at ratio 2 a room of 200 by 30 is
        // filled from up to 400 by 60 pixels and still shows within 200 by 30.
        QPixmap fitted = logo.scaled(room * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        fitted.setDevicePixelRatio(ratio);
        panelLogo_->setPixmap(fitted);
        panelLogo_->setProperty("fittedTo", room);
    }
}

// Opens the panel when the pointer enters it and closes it when the pointer leaves it or enters
// the working area. The state checks drop events that would change nothing, and the watched widget
// still gets its event.
bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
    // Only the page whose title the bar shows counts; a title change on another watched object is
    // ignored.
    if (event->type() == QEvent::WindowTitleChange && watched == titledPage_) updateAppBar();
    if (event->type() == QEvent::Enter) {
        if (watched == panel_ && !cubit_->state().panelExpanded) cubit_->expandPanel();
        if (watched == working_ && cubit_->state().panelExpanded) cubit_->collapsePanel();
    } else if (event->type() == QEvent::Leave && watched == panel_ && cubit_->state().panelExpanded) {
        cubit_->collapsePanel();
    }
    return QWidget::eventFilter(watched, event);
}

// Builds both lists anew from groups_ and selected_: the expanded one with labels, the collapsed
// one with icons. Every tile is replaced, so no pointer to a tile may be kept across a call, and
// an opened group comes back closed.
void MainFrame::rebuildPanel() {
    while (panelLists_->count() > 0) {
        QWidget* w = panelLists_->widget(0);
        panelLists_->removeWidget(w);
        // Out of the window at once (a lookup by name never finds an old tile); deleted once idle.
        w->setParent(nullptr);
        // A tile's own click leads here through openMenuItem, so deleting it at once would destroy
        // the button while it is still emitting its signal.
        w->deleteLater();
    }
    auto* expanded = new QWidget;
    expanded->setObjectName("panelExpanded");
    auto* expandedColumn = new QVBoxLayout(expanded);
    expandedColumn->setContentsMargins(0, 0, 0, 0);
    expandedColumn->setSpacing(2);
    auto* collapsed = new QWidget;
    collapsed->setObjectName("panelCollapsed");
    auto* collapsedColumn = new QVBoxLayout(collapsed);
    collapsedColumn->setContentsMargins(0, 0, 0, 0);
    collapsedColumn->setSpacing(2);
    // Grows as tiles and group headers are added, and sets the expanded width at the end.
    int widestTile = 0;

    auto addTile = [this, &widestTile](QVBoxLayout* column, const core::ReportMenuItem& item, bool nested,
                                       QWidget* parent) {
        auto* tile = new QPushButton(parent);
        tile->setObjectName(QStringLiteral("menuTile_") + item.key);
        tile->setProperty("role", "drawerTile");
        tile->setFlat(true);
        tile->setCheckable(true);
        // A click flips the checked state by itself, but openMenuItem then rebuilds from
        // selected_, so tapping the selected tile leaves it checked.
        tile->setChecked(item == selected_);
        tile->setIcon(nested ? nestedTileIcon() : menuIcon(item.key, false));
        tile->setIconSize(QSize(kIconSize, kIconSize));
        tile->setText(menuLabel(item));
        tile->setToolTip(tile->text());
        tile->setCursor(Qt::PointingHandCursor);
        // As tall as the collapsed icons: the row under the pointer when the panel opens is the
        // row of the icon it was on.
        tile->setFixedHeight(kCollapsedTileHeight);
        // The indent of a nested column counts too: a tile 200 wide inside a group needs 200 plus
        // kNestedIndent.
        widestTile = std::max(widestTile, tile->sizeHint().width() + column->contentsMargins().left());
        // The item is captured by value, since the filtered lists it comes from are gone once the
        // rebuild ends.
        connect(tile, &QPushButton::clicked, this, guarded([this, item] { openMenuItem(item); }, "MainFrame"));
        column->addWidget(tile);
    };
    // Collapsed: the icon alone, its label as the tooltip; a tap does nothing.
    auto addIcon = [this](QVBoxLayout* column, const QString& key, const QString& label, bool selected,
                          QWidget* parent) {
        auto* icon = new QToolButton(parent);
        icon->setObjectName(QStringLiteral("menuIcon_") + key);
        icon->setProperty("role", "drawerIcon");
        icon->setProperty("selected", selected);
        icon->setFocusPolicy(Qt::NoFocus);
        icon->setIcon(menuIcon(key, selected));
        icon->setIconSize(QSize(kIconSize, kIconSize));
        icon->setToolTip(label);
        icon->setFixedSize(collapsedWidth_ - 2 * kPanelMargin, kCollapsedTileHeight);
        column->addWidget(icon, 0, Qt::AlignHCenter);
    };

    // Added outside the loop, so the dashboard is in the panel even when groups_ is empty.
    const core::ReportMenuItem dashboard = homeMenuItem();
    addTile(expandedColumn, dashboard, false, expanded);
    addIcon(collapsedColumn, dashboard.key, menuLabel(dashboard), dashboard == selected_, collapsed);
    // A group has a single icon when collapsed, which is marked if any of its items is the
    // selected one.
    auto isSelected = [this](const QList<core::ReportMenuItem>& items) {
        return std::any_of(items.begin(), items.end(), [this](const auto& i) { return i == selected_; });
    };
    for (const core::ReportMenuGroup& group : groups_) {
        // The dashboard leads the panel; a stored dashboard menu would list it a second time.
        QList<core::ReportMenuItem> items;
        for (const auto& item : group.items)
            if (item.key != dashboard.key) items << item;
        // Judged after the filter: a group that held only the dashboard leaves no header behind.
        if (items.isEmpty()) continue;
        // The items of "others" stand at the top level without a header, and its "logout" entry
        // gets no tile.
        if (group.key == QStringLiteral("others")) {
            for (const auto& item : items) {
                if (item.key == QStringLiteral("logout")) continue;
                addTile(expandedColumn, item, false, expanded);
                addIcon(collapsedColumn, item.key, menuLabel(item), item == selected_, collapsed);
            }
        } else if (items.size() == 1) {
            // A lone item needs no header to open. The count is taken after the filter, so a group
            // of the dashboard and one other menu also comes here.
            addTile(expandedColumn, items.front(), false, expanded);
            addIcon(collapsedColumn, items.front().key, menuLabel(items.front()), items.front() == selected_,
                    collapsed);
        } else {
            const QString title = uikit::contentKeyLabel(group.key, group.name);
            auto* header = new QPushButton(expanded);
            header->setObjectName(QStringLiteral("menuGroup_") + group.key);
            header->setProperty("role", "drawerTile");
            header->setProperty("group", true);
            header->setCheckable(true);
            header->setChecked(false);  // closed at first
            header->setText(title);
            header->setToolTip(title);
            header->setIcon(menuIcon(group.key, false));
            header->setIconSize(QSize(kIconSize, kIconSize));
            header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            header->setFixedHeight(kCollapsedTileHeight);
            header->setCursor(Qt::PointingHandCursor);
            widestTile = std::max(widestTile, header->sizeHint().width());
            expandedColumn->addWidget(header);
            auto* nested = new QWidget(expanded);
            nested->setObjectName(QStringLiteral("menuGroupItems_") + group.key);
            auto* nestedColumn = new QVBoxLayout(nested);
            nestedColumn->setContentsMargins(kNestedIndent, 0, 0, 0);
            nestedColumn->setSpacing(2);
            // Parented to the nested widget, so hiding that one widget hides all the tiles of the
            // group.
            for (const auto& item : items) addTile(nestedColumn, item, true, nested);
            nested->setVisible(false);
            // The header's checked state drives the list. Both start off, so no first call is
            // needed to bring them in line.
            connect(header, &QPushButton::toggled, nested, &QWidget::setVisible);
            expandedColumn->addWidget(nested);
            addIcon(collapsedColumn, group.key, title, isSelected(items), collapsed);
        }
    }
    expandedColumn->addStretch(1);
    collapsedColumn->addStretch(1);
    // Neither list widens the other: each takes the panel's width of its own state.
    for (QWidget* list : {expanded, collapsed}) list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    panelLists_->addWidget(expanded);
    panelLists_->addWidget(collapsed);
    // The index follows the order of the two addWidget calls: 0 is the expanded list, 1 the
    // collapsed one.
    panelLists_->setCurrentIndex(cubit_->state().panelExpanded ? 0 : 1);
    // Wide enough for the longest label in the current language: a label is never cut.
    expandedWidth_ = std::max(kExpandedWidth, widestTile + 2 * kPanelMargin + kScrollBarRoom);
    // While the width is being animated it is left alone, as a jump here would cut into the
    // movement.
    if (cubit_->state().panelExpanded && panelAnimation_->state() != QAbstractAnimation::Running)
        setPanelWidth(expandedWidth_);
}

// The fallback rests on QIcon ignoring empty pixmaps: a drawing that yields none leaves the icon
// null.
QIcon MainFrame::menuIcon(const QString& key, bool selected) const {
    // A menu the kit has no drawing for (a key added on the server later) takes the generic one.
    QIcon icon = twoStateIcon(uikit::navigationIconPath(key), selected);
    return icon.isNull() ? twoStateIcon(uikit::navigationIconPath(QStringLiteral("others")), selected) : icon;
}

// Every nested tile shows the same arrow in place of a drawing of its own, with the colours
// twoStateIcon gives an unselected tile.
QIcon MainFrame::nestedTileIcon() const {
    QIcon icon;
    icon.addPixmap(uikit::kitPixmap(uikit::KitIcon::doubleArrow, uikit::colors::onPrimary, kIconSize), QIcon::Normal,
                   QIcon::Off);
    icon.addPixmap(uikit::kitPixmap(uikit::KitIcon::doubleArrow, uikit::colors::primary, kIconSize), QIcon::Normal,
                   QIcon::On);
    return icon;
}

// Without roles the dashboard item is built on an empty route.
core::ReportMenuItem MainFrame::homeMenuItem() const {
    return core::dashboardMenuItem(context_.roles ? context_.roles->routeOf(RouteRole::home) : QString());
}

// Brings the panel's mark in line with a route. A route that matches no menu leaves an empty item,
// which clears the selection.
void MainFrame::selectMenuOfRoute(const QString& route) {
    core::ReportMenuItem found;
    for (const core::ReportMenuGroup& group : groups_)
        for (const core::ReportMenuItem& item : group.items)
            if (item.route && *item.route == route && found.key.isEmpty()) found = item;
    // The home role wins over a stored menu with the same route, so the mark lands on the leading
    // dashboard tile.
    if (context_.roles && context_.roles->plays(route, RouteRole::home)) found = core::dashboardMenuItem(route);
    // Stopping here also keeps an opened group open, since a rebuild would close it.
    if (found == selected_) return;
    selected_ = found;
    rebuildPanel();
}

// Marks the item, tells the listener, then navigates. The item may belong to the clicked tile's
// handler; rebuildPanel only schedules that tile's deletion, so the reference still holds below.
void MainFrame::openMenuItem(const core::ReportMenuItem& item) {
    selected_ = item;
    rebuildPanel();
    if (context_.onMenuItemSelected) context_.onMenuItemSelected(item);
    if (!context_.navigator) return;
    if (!item.route || item.route->isEmpty()) {
        // A menu without a route: the error page, inside the frame so the panel stays usable.
        context_.navigator->goErrorInFrame();
        return;
    }
    // The dashboard is left out because panelExtrasOf passes no permission for it.
    if (item.key != QStringLiteral("dashboard")) appLog(variantText(item.permission));
    context_.navigator->go(*item.route, panelExtrasOf(item));
}

}  // namespace core
