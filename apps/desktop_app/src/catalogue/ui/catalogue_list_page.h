#pragma once
// The pieces every catalogue list screen is made of: a header bar with title, count, search and
// "Add New"; a table (or another body) that shows the rows, the empty view or the progress
// circle; row actions that follow the route's menu permission; the delete confirmation; and the
// toast of a new outcome message.
#include "core/foundation/cubit.h"
#include "core/foundation/page_state.h"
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
#include <utility>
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

// What a catalogue list page over one state object holds: the state object, the route's
// permission, the page's actions, the state shown last and the records filled last (`Filled`).
// The pages differ in their options, cells, row actions and what a state change shows.
template <typename ListCubit, typename State, typename Actions, typename Filled>
class CatalogueRecordsPage : public CatalogueListPage {
public:
    ListCubit& cubit() { return *cubit_; }

protected:
    CatalogueRecordsPage(Options options, std::unique_ptr<ListCubit> cubit, const core::MenuPermission& permission,
                         Actions actions, QWidget* parent)
        : CatalogueListPage(std::move(options), parent),
          cubit_(this, std::move(cubit)),
          permission_(permission),
          actions_(std::move(actions)),
          last_(cubit_->state()) {}

    // Names the page and its table (the row actions in `actionColumn`) and renders now and on each
    // change; with `refillOnLanguage`, the rows are made again on a language switch too.
    void startRendering(const QString& pageName, const QString& tableName, int actionColumn,
                        std::function<std::vector<uikit::RowActionItem>(int)> rowActions,
                        const std::function<void()>& render, bool refillOnLanguage) {
        setObjectName(pageName);
        setTableRowActions(tableName, actionColumn, std::move(rowActions));
        renderOnChanges(cubit_, render,
                        refillOnLanguage ? std::function<void()>([this] { filled_.reset(); }) : std::function<void()>());
        render();
    }
    // Keeps the state now as the one shown, with the loading circle while it loads; answers the state
    // shown before.
    State showNewState() {
        const State& s = cubit_->state();
        State before = std::exchange(last_, s);
        showLoading(s.status == decltype(s.status)::loading);
        return before;
    }
    // The record filled in `row`; none outside the filled rows.
    template <typename F = Filled>
    std::optional<typename F::value_type> filledAt(int row) const {
        if (!filled_ || row < 0 || row >= filled_->size()) return std::nullopt;
        return filled_->at(row);
    }
    // The new record's entry over this page, refused without the write right.
    void openNewEntry() {
        if (!permission_.isWrite) return showCatalogueAccessRefused(this);
        if (actions_.openEntry) actions_.openEntry(std::nullopt, this);
    }
    // The action items of the record in `row` (none outside the filled rows): `fill` sets them for
    // the page and its record, under the route's permission.
    template <typename Page, typename Fill>
    std::vector<uikit::RowActionItem> filledRowActions(int row, Fill fill) const {
        const auto filled = filledAt(row);
        if (!filled) return {};
        auto* self = static_cast<Page*>(const_cast<CatalogueRecordsPage*>(this));
        uikit::RowActions a;
        fill(a, self, *filled);
        return catalogueRowActions(permission_, a, self);
    }
    // Shows `shown` through `cell` once it differs from the records filled last.
    template <typename Cell>
    void fillRows(const Filled& shown, Cell cell, bool isSearching) {
        if (filled_ && *filled_ == shown) return;
        filled_ = shown;
        showRows(catalogueRows(shown, std::move(cell)), isSearching);
    }

    core::PageState<ListCubit> cubit_;
    core::MenuPermission permission_;
    Actions actions_;
    State last_;
    std::optional<Filled> filled_;
};

}  // namespace catalogue
