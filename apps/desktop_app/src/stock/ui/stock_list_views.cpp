/*
 * Builds and switches the parts the stock list pages share. A page makes its column, adds the
 * table and both empty views to it, and then calls showStockRows whenever its rows or search
 * change, which leaves at most one of the three visible. The remaining helpers redo texts on a
 * language switch and route presses without a right to the permission guard.
 */
#include "stock/ui/stock_list_views.h"

#include "core/navigation/permission_guard.h"
#include "uikit/cards.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"

#include <QPointer>
#include <QVBoxLayout>

#include <utility>

namespace stock {

QVBoxLayout* stockPageColumn(QWidget* page, const QString& name) {
    page->setObjectName(name);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    return column;
}

// The order matters: a caller's model must be in the table before keyboard navigation is enabled,
// so beforeNavigation runs first. The returned pointers are not owned by the caller; the widgets
// belong to the parent.
StockListViews addStockListViews(QVBoxLayout* column, QWidget* parent, QStringList titles,
                                 const StockListTable& table) {
    StockListViews views;
    views.table = new uikit::FlexTable(std::move(titles), parent);
    if (!table.name.isEmpty()) views.table->setObjectName(table.name);
    views.table->setFlexes(table.flexes);
    if (table.beforeNavigation) table.beforeNavigation(*views.table);
    views.table->enableKeyboardNavigation();
    views.table->setRowActions(table.actionColumn, table.rowActions);
    column->addWidget(views.table, 1);
    views.empty = new uikit::EmptyRecordsView(false, table.emptyMessage, parent);
    column->addWidget(views.empty, 1);
    views.emptySearching = new uikit::EmptyRecordsView(true, std::nullopt, parent);
    column->addWidget(views.emptySearching, 1);
    return views;
}

std::optional<uikit::TableCell> numberedProductCell(int row, int column, const QString& productName) {
    if (column == 0) return uikit::TableCell{uikit::formatCountOnScreen(row + 1)};
    if (column == 1) return uikit::TableCell{productName, std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
    return std::nullopt;
}

// With no rows, isSearching picks the view: true shows emptySearching, false shows empty.
void showStockRows(const StockListViews& views, bool none, bool isSearching, bool loading) {
    views.table->setVisible(!loading && !none);
    views.empty->setVisible(!loading && none && !isSearching);
    views.emptySearching->setVisible(!loading && none && isSearching);
}

// The header and table are kept as plain pointers, so both must live as long as the language
// switch can reach this handler. The texts come from functions because they must be made anew in
// the new language.
void retitleOnLanguageChange(QWidget* page, uikit::PageHeaderBar* header, const StockListViews& views,
                             std::function<QString()> title, std::function<QStringList()> columnTitles,
                             std::function<void()> after) {
    uikit::onLanguageChanged(page, [header, table = views.table, title = std::move(title),
                                    columnTitles = std::move(columnTitles), after = std::move(after)] {
        header->titleLabel()->setText(title());
        table->model()->setColumnTitles(columnTitles());
        if (after) after();
    });
}

void showPermissionRequired(QWidget* page) { core::permissionGuardOf(page).showPermissionRequired(); }

std::vector<uikit::RowActionItem> guardedRowActions(QWidget* page, uikit::RowPermissions permission,
                                                    const uikit::RowActions& actions) {
    // Becomes null when the page is destroyed, so an action that outlives it does nothing when
    // pressed.
    QPointer<QWidget> over(page);
    return uikit::rowActionItems(permission, false, actions, [over] {
        if (over) showPermissionRequired(over);
    });
}

}  // namespace stock
