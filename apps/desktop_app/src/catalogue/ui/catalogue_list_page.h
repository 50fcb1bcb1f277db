#pragma once
// The pieces every catalogue list screen is made of: a header bar with title, count, search and
// "Add New"; a table (or another body) that shows the rows, the empty view or the progress
// circle; row actions that follow the route's menu permission; the delete confirmation; and the
// toast of a new outcome message.
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QStackedLayout;

namespace uikit {
class EmptyRecordsView;
}

namespace catalogue {

// "SN", "Name", "Action" with flexes 1, 8, 8.
std::vector<uikit::Tx> catalogueTableHeaders();
std::vector<int> catalogueTableFlexes();
// "SN", "Name", "Category", "Purchase", "MRP", "Profit", "Action" with flexes 1, 5, 3, 3, 3, 3, 4.
std::vector<uikit::Tx> productTableHeaders();
std::vector<int> productTableFlexes();

// The row rights of a route's menu permission.
uikit::RowPermissions rowPermissionsOf(const core::MenuPermission& permission);

// The row's action items under the route's permission: a missing right keeps the action and
// turns its press into the permission guard's alert over `context`, which changes nothing.
std::vector<uikit::RowActionItem> catalogueRowActions(const core::MenuPermission& permission,
                                                      const uikit::RowActions& actions, QWidget* context);

// Shows the guard's "Permission Required!" alert over the context's window.
void showCatalogueAccessRefused(QWidget* context);

// Shows `now` as a toast when it turned from empty to non-empty.
void toastNewMessage(QWidget* context, const QString& before, const QString& now, bool failure);

// "Delete <name>?", the question of a row's delete confirmation.
QString catalogueDeleteText(const QString& name);

// A row's delete confirmation over `page`, refused without the delete right: "Yes" hands `item` to
// `remove` while the page is still there.
template <typename Item, typename Remove>
void confirmCatalogueDelete(QWidget* page, bool allowed, const Item& item, const QString& itemName,
                            std::optional<QString> question, Remove remove) {
    if (!allowed) return showCatalogueAccessRefused(page);
    QPointer<QWidget> self(page);
    uikit::showDeleteDialog(uikit::DeleteConfirmationDialog<Item>{item, itemName, std::move(question),
                                                                  [self, remove](const Item& i) {
                                                                      if (self) remove(i);
                                                                  }},
                            page);
}

// The shown records as table rows keyed by their id, copied once for the table.
template <typename Item, typename Cell>
uikit::TableRowSource catalogueRows(const QList<Item>& shown, Cell cell) {
    auto items = std::make_shared<const std::vector<Item>>(shown.begin(), shown.end());
    return uikit::tableRowSource(items, std::move(cell), [](const Item& item) { return item.id; });
}

class CatalogueListPage : public QWidget {
    Q_OBJECT
public:
    struct Options {
        uikit::Tx title;
        uikit::Tx searchHint;
        std::vector<uikit::Tx> columns{};  // none: the page sets its own body
        std::vector<int> flexes{};
        bool lookBack = false;
        std::function<void()> onAdd{};  // none: no "Add New"
        std::function<void()> onBack{};
        std::function<void(const QString&)> onSearch{};
        // The empty view's texts; the shared ones when not given.
        std::optional<uikit::Tx> emptyText{};
    };
    explicit CatalogueListPage(Options options, QWidget* parent = nullptr);

    uikit::PageHeaderBar* header() const { return header_; }
    uikit::FlexTable* table() const { return table_; }
    // Replaces the table by another body (the category tree).
    void setBody(QWidget* body);

    // The whole page shows only the progress circle while loading.
    void showLoading(bool loading);
    void setCount(int count);
    // Shows the rows, or the empty view (told whether a search runs) when there are none.
    void showRows(uikit::TableRowSource source, bool isSearching);
    // Shows the body, or the empty view when `empty`.
    void showBody(bool empty, bool isSearching);
    QString emptyText() const;
    bool showsEmpty() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The table named `name`, with the row actions asked of `actions` row by row in `column`.
    void setTableRowActions(const QString& name, int column,
                            std::function<std::vector<uikit::RowActionItem>(int)> actions);
    // `render` on each state change of `cubit`; with `forgetRows`, on a language switch too, after
    // `forgetRows` (the rows' texts are made again).
    void renderOnChanges(core::CubitBase* cubit, std::function<void()> render, std::function<void()> forgetRows = {});

private:
    void retranslate();
    Options options_;
    QStackedLayout* stack_;
    uikit::PageHeaderBar* header_;
    QStackedLayout* body_;
    QWidget* bodyWidget_ = nullptr;
    uikit::FlexTable* table_ = nullptr;
    QWidget* emptyHolder_;
    QPointer<uikit::EmptyRecordsView> empty_;
    bool emptySearching_ = false;
};

}  // namespace catalogue
