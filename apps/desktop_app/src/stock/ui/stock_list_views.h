#pragma once
// The views every stock list shows under its header: its table, or one of the two empty views (no
// records yet; none found by the search). The pages differ in their table's name, flexes and row
// actions, and the empty view's message.
#include "core/foundation/cubit.h"
#include "core/foundation/page_state.h"
#include "uikit/headers.h"
#include "uikit/record_rows.h"
#include "uikit/tables.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class QVBoxLayout;

namespace uikit {
class EmptyRecordsView;
class PageHeaderBar;
}

namespace stock {

// Names a stock page and answers its column, 16 from each edge.
QVBoxLayout* stockPageColumn(QWidget* page, const QString& name);

struct StockListTable {
    QString name;  // the table's object name; empty: it has none
    std::vector<int> flexes;
    int actionColumn = 0;
    std::function<std::vector<uikit::RowActionItem>(int)> rowActions;
    // What the table takes before its keyboard navigation is enabled (the stock list's model).
    std::function<void(uikit::FlexTable&)> beforeNavigation{};
    std::optional<QString> emptyMessage{};  // the empty view's own text; the kit's when none
};

struct StockListViews {
    uikit::FlexTable* table = nullptr;
    uikit::EmptyRecordsView* empty = nullptr;
    uikit::EmptyRecordsView* emptySearching = nullptr;
};

// Adds the table and then the two empty views to `column`, each stretched, as children of `parent`.
StockListViews addStockListViews(QVBoxLayout* column, QWidget* parent, QStringList titles, const StockListTable& table);

// Shows the table, or the empty view that fits the search when there are no rows; none of them
// while `loading`.
void showStockRows(const StockListViews& views, bool none, bool isSearching, bool loading = false);

// A numbered product row's first two cells: its number, then the product's name on the left;
// nothing for the later columns.
std::optional<uikit::TableCell> numberedProductCell(int row, int column, const QString& productName);

// Shows `records` in the table through `cell`, then the table or the empty view that fits.
template <typename Records, typename Cell>
void showStockRecords(const StockListViews& views, const Records& records, Cell cell, bool isSearching,
                      bool loading = false) {
    const bool none = uikit::setRecordRows(*views.table, records, std::move(cell)) == 0;
    showStockRows(views, none, isSearching, loading);
}

// On each language switch over `page`: `title` in the header and the column titles in the table
// again, then `after` (when given).
void retitleOnLanguageChange(QWidget* page, uikit::PageHeaderBar* header, const StockListViews& views,
                             std::function<QString()> title, std::function<QStringList()> columnTitles,
                             std::function<void()> after = {});

// The permission guard's alert over `page`: a press without its right.
void showPermissionRequired(QWidget* page);

// The row's actions under `permission`; a press without the right shows the permission guard's
// alert over `page` while it is there.
std::vector<uikit::RowActionItem> guardedRowActions(QWidget* page, uikit::RowPermissions permission,
                                                    const uikit::RowActions& actions);

// What every stock list page holds: its state object, its header, the views under it and the
// state it showed last. The pages differ in what they build, show and offer.
template <typename Cubit, typename State>
class StockRecordsPage : public QWidget {
public:
    Cubit* cubit() const { return cubit_.get(); }
    uikit::PageHeaderBar* header() const { return header_; }
    uikit::FlexTable* table() const { return list_.table; }

protected:
    StockRecordsPage(std::unique_ptr<Cubit> cubit, QWidget* parent) : QWidget(parent), cubit_(this, std::move(cubit)) {}

    // Draws the state now and on each change; on each language switch the header's title and the
    // column titles again, then the state drawn anew (what was shown last forgotten).
    void drawAndFollow(std::function<QString()> title, std::function<QStringList()> columnTitles,
                       std::function<void()> draw) {
        QObject::connect(cubit_.get(), &core::CubitBase::stateChanged, this, draw);
        retitleOnLanguageChange(this, header_, list_, std::move(title), std::move(columnTitles), [this, draw] {
            shown_.reset();
            draw();
        });
        draw();
    }

    // The record shown in `row` of the state's records that `rowsOf` answers; none outside them.
    template <typename RowsOf>
    auto shownAt(RowsOf rowsOf, int row) const {
        const auto& shown = std::invoke(rowsOf, cubit_->state());
        using Record = typename std::remove_cvref_t<decltype(shown)>::value_type;
        if (row < 0 || row >= int(shown.size())) return std::optional<Record>();
        return std::optional<Record>(shown[row]);
    }

    // Remembers `s` as shown and puts `badge` in the header; shows the rows `rowsOf` answers
    // through `cell` when they, or whether a search narrows them, differ from those shown last.
    template <typename RowsOf, typename Cell>
    void showChangedRecords(const State& s, RowsOf rowsOf, bool State::*searching, double badge, Cell cell) {
        const bool rowsChanged =
            !shown_ || std::invoke(rowsOf, s) != std::invoke(rowsOf, *shown_) || s.*searching != (*shown_).*searching;
        shown_ = s;
        header_->setBadgeValue(badge);
        if (rowsChanged) showStockRecords(list_, std::invoke(rowsOf, s), std::move(cell), s.*searching);
    }

    core::PageState<Cubit> cubit_;
    uikit::PageHeaderBar* header_ = nullptr;
    StockListViews list_;
    std::optional<State> shown_;
};

}  // namespace stock
