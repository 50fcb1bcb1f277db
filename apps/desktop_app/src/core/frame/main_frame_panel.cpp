// The frame's navigation panel: its menu tiles, its width and what a tap opens.
#include "core/frame/main_frame.h"

#include "core/foundation/app_log.h"
#include "core/foundation/guarded.h"
#include "core/navigation/navigator.h"
#include "uikit/l10n.h"
#include "uikit/labels.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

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

void MainFrame::setPanelWidth(int width) {
    panelWidth_ = width;
    layoutPanel();
}

void MainFrame::layoutPanel() {
    if (!panel_) return;
    panel_->setGeometry(0, appBarHeight_, panelWidth_, std::max(0, height() - appBarHeight_));
    panel_->raise();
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

}  // namespace core
