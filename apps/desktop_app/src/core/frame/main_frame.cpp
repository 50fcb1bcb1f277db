#include "core/frame/main_frame.h"

#include "core/frame/followed_avatar.h"

#include "core/foundation/app_log.h"
#include "core/foundation/guarded.h"
#include "core/frame/app_bar_logic.h"
#include "core/frame/frame_texts.h"
#include "core/frame/shortcuts_button.h"
#include "core/navigation/navigator.h"
#include "uikit/dialogs.h"
#include "uikit/labels.h"
#include "uikit/l10n.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {
// Closes a pop-up menu as menus do: Escape, or a press anywhere outside it (a press on its own
// toggle button is left to that button).
class ProfileMenuDismisser : public QObject {
public:
    ProfileMenuDismisser(QWidget* menu, QWidget* toggle) : QObject(menu), menu_(menu), toggle_(toggle) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!menu_->isVisible()) return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            menu_->hide();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            auto* widget = qobject_cast<QWidget*>(watched);
            const bool inside = widget && (widget == menu_ || menu_->isAncestorOf(widget));
            const bool onToggle = widget && toggle_ && (widget == toggle_ || toggle_->isAncestorOf(widget));
            if (!inside && !onToggle) menu_->hide();
        }
        return false;
    }

private:
    QWidget* menu_;
    QPointer<QWidget> toggle_;
};
}  // namespace
namespace {

QString variantText(const MenuPermission& p) {
    return QStringLiteral("MenuPermission(id: %1, name: %2, isRead: %3, isWrite: %4, isDelete: %5, isPrint: %6, "
                          "roleId: %7, menuId: %8)")
        .arg(p.id, p.name)
        .arg(p.isRead)
        .arg(p.isWrite)
        .arg(p.isDelete)
        .arg(p.isPrint)
        .arg(p.roleId, p.menuId);
}

QString menuLabel(const core::ReportMenuItem& item) { return uikit::contentKeyLabel(item.key, item.name); }

}  // namespace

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

RouteExtras panelExtrasOf(const core::ReportMenuItem& item) {
    QMap<QString, std::any> extras;
    if (item.key != QStringLiteral("dashboard")) extras.insert(QStringLiteral("permission"), item.permission);
    if (item.key == QStringLiteral("reports")) extras.insert(QStringLiteral("id"), item.id);
    const QString redirect = redirectFromOfMenu(item.key);
    if (!redirect.isEmpty()) extras.insert(QStringLiteral("redirect_from"), redirect);
    return RouteExtras::map(std::move(extras));
}

MainFrame::MainFrame(const QString& key, QWidget* frameStack, Context context, QWidget* parent)
    : QWidget(parent), key_(key), context_(std::move(context)), selected_(core::dashboardMenuItem()) {
    setObjectName("mainFrame");
    cubit_ = new NavigationCubit(context_.sources, this);

    body_ = new QStackedWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(body_);

    // Working area: the Quick Sale box, then the app bar above the frame's pages.
    auto* frameBody = new QWidget;
    auto* row = new QHBoxLayout(frameBody);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* leftColumn = new QVBoxLayout;
    auto* quickSale = new QToolButton(frameBody);
    quickSale->setObjectName("quickSaleButton");
    quickSale->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    quickSale->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    quickSale->setFixedSize(kCollapsedWidth, appBarHeight_);
    uikit::bindText(quickSale, frame_texts::quickSale);
    connect(quickSale, &QToolButton::clicked, this, [this] {
        if (context_.navigator) context_.navigator->push(QStringLiteral("quick_sale"));
    });
    leftColumn->addWidget(quickSale);
    leftColumn->addStretch(1);
    row->addLayout(leftColumn);
    working_ = new QWidget(frameBody);
    working_->setObjectName("workingArea");
    auto* workColumn = new QVBoxLayout(working_);
    workColumn->setContentsMargins(0, 0, 0, 0);
    workColumn->addWidget(buildAppBar());
    workColumn->addWidget(frameStack, 1);
    row->addWidget(working_, 1);
    working_->installEventFilter(this);
    body_->addWidget(frameBody);

    loading_ = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading_);
    auto* spinner = new QProgressBar(loading_);
    spinner->setObjectName("frameLoading");
    spinner->setRange(0, 0);
    spinner->setFixedWidth(240);
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    body_->addWidget(loading_);

    // The panel lies over the left edge, below the app bar's height so it never covers it.
    panel_ = new QFrame(frameBody);
    panel_->setObjectName("navigationPanel");
    panel_->setAutoFillBackground(true);
    auto* panelColumn = new QVBoxLayout(panel_);
    panelColumn->setContentsMargins(4, 4, 4, 4);
    auto* scroll = new QScrollArea(panel_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelLists_ = new QStackedWidget;
    scroll->setWidget(panelLists_);
    panelColumn->addWidget(scroll, 1);
    auto* version = new QLabel(QStringLiteral("v") + context_.appVersion, panel_);
    version->setObjectName("panelVersion");
    panelColumn->addWidget(version, 0, Qt::AlignHCenter);
    panel_->installEventFilter(this);
    panelAnimation_ = new QPropertyAnimation(this, "panelWidth", this);
    panelAnimation_->setDuration(kPanelAnimationMs);

    cubit_->subscribe([this](const NavigationState& s) { render(s); });
    if (context_.watchMenuGroups)
        menuWatch_ = context_.watchMenuGroups([this](const QList<core::ReportMenuGroup>& groups) {
            groups_ = groups;
            rebuildPanel();
        });
    if (context_.navigator)
        connect(context_.navigator, &Navigator::locationChanged, this, [this] { updateAppBar(); });
    uikit::onLanguageChanged(this, [this] {
        rebuildPanel();
        updateAppBar();
    });
    rebuildPanel();
    render(cubit_->state());
}

MainFrame::~MainFrame() {
    menuWatch_.cancel();
    if (profileMenu_) profileMenu_->deleteLater();
}

QWidget* MainFrame::buildAppBar() {
    auto* bar = new QFrame(working_);
    bar->setObjectName("appBar");
    bar->setFixedHeight(appBarHeight_);
    auto* row = new QHBoxLayout(bar);
    leading_ = new QToolButton(bar);
    leading_->setObjectName("appBarLeading");
    leading_->setAutoRaise(true);
    connect(leading_, &QToolButton::clicked, this, [this] {
        if (context_.navigator && context_.navigator->canPop()) context_.navigator->pop();
    });
    row->addWidget(leading_);
    title_ = new QLabel(bar);
    title_->setObjectName("appBarTitle");
    QFont titleFont = title_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title_->setFont(titleFont);
    row->addWidget(title_, 1);
    businessAvatar_ = new FollowedAvatar(context_.attachmentsDirectory, 0, bar);
    businessAvatar_->setObjectName("appBarBusinessAvatar");
    row->addWidget(businessAvatar_);
    businessName_ = new QLabel(bar);
    businessName_->setObjectName("appBarBusinessName");
    businessName_->setMaximumWidth(220);
    businessName_->setWordWrap(true);
    row->addWidget(businessName_);

    const uikit::Tx quickTexts[] = {frame_texts::pointOfSale, frame_texts::purchase, frame_texts::productEntry,
                                    frame_texts::eCommerce};
    for (int i = 0; i < 4; ++i) {
        auto* entry = new QToolButton(bar);
        entry->setObjectName(QStringLiteral("quickEntry%1").arg(i));
        entry->setAutoRaise(true);
        uikit::bindText(entry, quickTexts[i]);
        uikit::bindToolTip(entry, quickTexts[i]);
        connect(entry, &QToolButton::clicked, this, guarded([this, i] { openQuickEntry(i); }, "MainFrame"));
        row->addWidget(entry);
    }
    if (context_.syncButton) row->addWidget(context_.syncButton(bar, [this] { cubit_->refreshSync(); }));
    row->addWidget(new ShortcutsButton(bar));
    auto* profile = new QToolButton(bar);
    profile->setObjectName("profileButton");
    profile->setAutoRaise(true);
    profile->setArrowType(Qt::DownArrow);
    profile->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(profile, &QToolButton::clicked, this, [this] { toggleProfileMenu(); });
    userAvatar_ = new FollowedAvatar(context_.attachmentsDirectory, 0, bar);
    userAvatar_->setObjectName("appBarUserAvatar");
    row->addWidget(userAvatar_);
    row->addWidget(profile);
    userName_ = new QLabel(bar);
    userName_->setObjectName("appBarUserName");
    row->addWidget(userName_);
    return bar;
}

void MainFrame::updateAppBar() {
    const bool canPop = context_.navigator && context_.navigator->canPop();
    leading_->setIcon(style()->standardIcon(canPop ? QStyle::SP_ArrowBack : QStyle::SP_DirHomeIcon));
    leading_->setEnabled(canPop);
    title_->setText(context_.navigator ? appBarTitle(context_.navigator->location()) : QString());
    const QString name = lastState_.userBusiness.businessName;
    businessName_->setText(name.isEmpty() ? uikit::tr2(frame_texts::notAvailableText) : name);
    userName_->setText(lastState_.user.userName);
    businessAvatar_->setImageName(lastState_.userBusiness.businessImage);
    userAvatar_->setImageName(lastState_.user.image);
}

void MainFrame::render(const NavigationState& s) {
    const bool alertAppeared = lastState_.alert.isEmpty() && !s.alert.isEmpty();
    lastState_ = s;
    // Loading hides the pages without destroying them: a half-entered sale survives a refresh.
    body_->setCurrentWidget(s.status == NavigationStatus::loading ? loading_ : body_->widget(0));
    panelAnimation_->stop();
    panelAnimation_->setStartValue(panelWidth_);
    panelAnimation_->setEndValue(s.panelExpanded ? kExpandedWidth : kCollapsedWidth);
    panelAnimation_->start();
    panelLists_->setCurrentIndex(s.panelExpanded ? 0 : 1);
    updateAppBar();
    if (alertAppeared) uikit::showStatusAlertDialog(s.alert, this);
}

void MainFrame::setPanelWidth(int width) {
    panelWidth_ = width;
    layoutPanel();
}

void MainFrame::layoutPanel() {
    if (!panel_) return;
    panel_->setGeometry(0, appBarHeight_, panelWidth_, std::max(0, height() - appBarHeight_));
    panel_->raise();
}

void MainFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanel();
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        if (watched == panel_ && !cubit_->state().panelExpanded) cubit_->expandPanel();
        if (watched == working_ && cubit_->state().panelExpanded) cubit_->collapsePanel();
    } else if (event->type() == QEvent::Leave && watched == panel_ && cubit_->state().panelExpanded) {
        cubit_->collapsePanel();
    }
    return QWidget::eventFilter(watched, event);
}

void MainFrame::rebuildPanel() {
    while (panelLists_->count() > 0) {
        QWidget* w = panelLists_->widget(0);
        panelLists_->removeWidget(w);
        w->deleteLater();
    }
    auto* expanded = new QWidget;
    expanded->setObjectName("panelExpanded");
    auto* expandedColumn = new QVBoxLayout(expanded);
    auto* collapsed = new QWidget;
    collapsed->setObjectName("panelCollapsed");
    auto* collapsedColumn = new QVBoxLayout(collapsed);

    auto addTile = [this](QVBoxLayout* column, const core::ReportMenuItem& item, bool nested, QWidget* parent) {
        auto* tile = new QPushButton(parent);
        tile->setObjectName(QStringLiteral("menuTile_") + item.key);
        tile->setFlat(true);
        tile->setCheckable(true);
        tile->setChecked(item == selected_);
        tile->setText((nested ? QStringLiteral("» ") : QString()) + menuLabel(item));
        tile->setStyleSheet(QStringLiteral("text-align: left; padding: 6px;"));
        connect(tile, &QPushButton::clicked, this, guarded([this, item] { openMenuItem(item); }, "MainFrame"));
        column->addWidget(tile);
    };
    auto addIcon = [](QVBoxLayout* column, const QString& key, QWidget* parent) {
        auto* icon = new QLabel(key.left(2).toUpper(), parent);
        icon->setObjectName(QStringLiteral("menuIcon_") + key);
        icon->setAlignment(Qt::AlignCenter);
        icon->setFixedHeight(32);
        column->addWidget(icon);
    };

    const core::ReportMenuItem dashboard = core::dashboardMenuItem();
    addTile(expandedColumn, dashboard, false, expanded);
    addIcon(collapsedColumn, dashboard.key, collapsed);
    for (const core::ReportMenuGroup& group : groups_) {
        if (group.key == QStringLiteral("others")) {
            for (const auto& item : group.items) {
                if (item.key == QStringLiteral("logout")) continue;
                addTile(expandedColumn, item, false, expanded);
                addIcon(collapsedColumn, item.key, collapsed);
            }
        } else if (group.items.size() == 1) {
            addTile(expandedColumn, group.items.front(), false, expanded);
            addIcon(collapsedColumn, group.items.front().key, collapsed);
        } else {
            auto* header = new QToolButton(expanded);
            header->setObjectName(QStringLiteral("menuGroup_") + group.key);
            header->setCheckable(true);
            header->setChecked(false);  // closed at first
            header->setText(uikit::contentKeyLabel(group.key, group.name));
            header->setToolButtonStyle(Qt::ToolButtonTextOnly);
            header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            expandedColumn->addWidget(header);
            auto* nested = new QWidget(expanded);
            nested->setObjectName(QStringLiteral("menuGroupItems_") + group.key);
            auto* nestedColumn = new QVBoxLayout(nested);
            nestedColumn->setContentsMargins(12, 0, 0, 0);
            for (const auto& item : group.items) addTile(nestedColumn, item, true, nested);
            nested->setVisible(false);
            connect(header, &QToolButton::toggled, nested, &QWidget::setVisible);
            expandedColumn->addWidget(nested);
            addIcon(collapsedColumn, group.key, collapsed);
        }
    }
    expandedColumn->addStretch(1);
    collapsedColumn->addStretch(1);
    panelLists_->addWidget(expanded);
    panelLists_->addWidget(collapsed);
    panelLists_->setCurrentIndex(cubit_->state().panelExpanded ? 0 : 1);
}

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
    if (item.key != QStringLiteral("dashboard")) appLog(variantText(item.permission));
    context_.navigator->go(*item.route, panelExtrasOf(item));
}

void MainFrame::openQuickEntry(int index) {
    if (!context_.navigator) return;
    // The permission is looked up at the moment of the tap.
    switch (index) {
        case 0:
        case 1: {
            const QString menuKey = index == 0 ? QStringLiteral("sales") : QStringLiteral("purchase");
            const QString route = index == 0 ? QStringLiteral("sale_entry") : QStringLiteral("purchase_entry");
            if (const auto permission = core::findMenuItemByKey(groups_, menuKey))
                openQuickEntryRoute(*context_.navigator, route,
                                    RouteExtras::map({{QStringLiteral("permission"), *permission}}));
            break;
        }
        case 2:
            if (core::findMenuItemByKey(groups_, QStringLiteral("product_name")))
                openQuickEntryRoute(*context_.navigator, QStringLiteral("product_entry"));
            break;
        case 3: {
            uikit::StatusAlert alert;
            alert.type = uikit::StatusAlertType::info;
            alert.closeType = uikit::AlertCloseType::disabled;
            alert.title = uikit::tr2(frame_texts::eCommerceTitle);
            alert.message = uikit::tr2(frame_texts::comingSoon);
            alert.actionLabel = uikit::l10n().okay();
            uikit::showStatusAlertDialog(alert, this);
            break;
        }
        default: break;
    }
}

void MainFrame::toggleProfileMenu() {
    if (profileMenu_ && profileMenu_->isVisible()) {
        profileMenu_->hide();
        return;
    }
    if (!profileMenu_) {
        auto* menu = new QFrame(window());
        menu->setObjectName("profileMenu");
        menu->setFrameShape(QFrame::StyledPanel);
        menu->setAutoFillBackground(true);
        auto* column = new QVBoxLayout(menu);
        auto* header = new QLabel(menu);
        header->setObjectName("profileMenuUser");
        column->addWidget(header);
        const struct { const char* name; uikit::Tx text; } items[] = {
            {"profileUser", frame_texts::userProfile},
            {"profileBusiness", frame_texts::businessProfile},
            {"profileSignOut", frame_texts::signOut},
        };
        for (int i = 0; i < 3; ++i) {
            auto* line = new QFrame(menu);
            line->setFrameShape(QFrame::HLine);
            column->addWidget(line);
            auto* item = new QPushButton(menu);
            item->setObjectName(items[i].name);
            item->setFlat(true);
            uikit::bindText(item, items[i].text);
            connect(item, &QPushButton::clicked, this, guarded([this, menu, i] {
                        menu->hide();  // close first, then act
                        if (i == 2) return confirmSignOut();
                        if (context_.navigator)
                            openProfileMenuRoute(*context_.navigator, i == 0 ? QStringLiteral("user_profile")
                                                                               : QStringLiteral("business_profile"));
                    }, "MainFrame"));
            column->addWidget(item);
        }
        menu->resize(240, 180);
        new ProfileMenuDismisser(menu, findChild<QWidget*>("profileButton"));
        profileMenu_ = menu;
    }
    profileMenu_->findChild<QLabel*>("profileMenuUser")->setText(lastState_.user.userName);
    profileMenu_->move(window()->width() - profileMenu_->width() - 8, appBarHeight_);
    profileMenu_->show();
    profileMenu_->raise();
}

void MainFrame::confirmSignOut() {
    uikit::ConfirmationDialog dialog;
    dialog.message = uikit::tr2(frame_texts::signOutQuestion);
    dialog.onConfirm = [this] { cubit_->requestSignOut(); };
    uikit::showConfirmationDialog(dialog, this);
}

}  // namespace core
