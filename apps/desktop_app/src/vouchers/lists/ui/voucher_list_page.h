#pragma once
// What every voucher list page holds and how it is wired: its state object, the menu's rights,
// the kind's hooks, the kit's list frame with its header and table, and (a paged list) the rows
// read in pages from the state object's query; a total list: the card, the table and the shown
// vouchers. A kind derives, makes header_ and table_ (and model_) in its parts and says only what
// differs: texts, columns, routes, reads and render().
#include "core/foundation/cubit.h"
#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"
#include "core/navigation/permission_guard.h"
#include "database/engine/paged_query.h"
#include "uikit/form_views.h"
#include "uikit/headers.h"
#include "uikit/list_page.h"
#include "uikit/paged_feed.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"
#include "vouchers/lists/ui/voucher_list_header.h"
#include "vouchers/lists/ui/voucher_total_list.h"

#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace uikit {
class EmptyRecordsView;
class FlexTable;
}  // namespace uikit

namespace vouchers {

template <class Cubit, class Actions>
class VoucherListPage : public QWidget {
public:
    Cubit* cubit() const { return cubit_.get(); }
    uikit::PageHeaderBar* header() const { return header_; }
    uikit::FlexTable* table() const { return table_; }
    // Null on a page without empty views.
    uikit::EmptyRecordsView* emptyView() const { return frame_.empty; }

protected:
    // The page takes the kind's object name.
    VoucherListPage(const QString& objectName, std::unique_ptr<Cubit> cubit, core::MenuPermission permission,
                    Actions actions, QWidget* parent)
        : QWidget(parent),
          cubit_(this, std::move(cubit)),
          permission_(permission),
          actions_(std::move(actions)) {
        setObjectName(objectName);
    }

    virtual void render() = 0;
    // A row's delete: true with the delete right, else the permission notice over the page.
    bool rowDeleteAllowed() {
        if (permission_.isDelete) return true;
        core::permissionGuardOf(this).showPermissionRequired();
        return false;
    }
    // The same with the "no delete access" banner over the page instead.
    bool rowDeleteAllowedByBanner() {
        if (permission_.isDelete) return true;
        uikit::AppBanners::of(this).showNoDeleteAccess();
        return false;
    }
    // Lays the page out from its parts; each change of the state is drawn.
    void buildList(const uikit::ListPageParts& parts) {
        frame_ = uikit::buildListPage(this, parts);
        QObject::connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    }
    // The header's search and all/paid/due choice go to the state object's `apply` (choice, text);
    // what it shows is the state's `choice` member beside its search text.
    template <class Apply, class Choice>
    VoucherListHeader headerOnState(QString title, uikit::Tx searchHint, std::function<void()> onAdd, Apply apply,
                                    Choice choice) {
        return {std::move(title), searchHint, std::move(onAdd),
                [this, apply](uikit::OptionKey filter, const QString& text) {
                    std::invoke(apply, *cubit_, filter, text);
                },
                [this, choice] { return std::pair{std::invoke(choice, cubit_->state()), cubit_->state().searchText}; }};
    }
    // The page's header made of its options.
    uikit::PageHeaderBar* makeHeader(QWidget* page, const uikit::PageHeaderBar::Options& options) {
        header_ = new uikit::PageHeaderBar(options, page);
        return header_;
    }
    // The header part of the page: the list header over the state, as headerOnState makes it.
    template <class Apply, class Choice>
    std::function<QWidget*(QWidget*)> headerPartOnState(QString title, uikit::Tx searchHint,
                                                       std::function<void()> onAdd, Apply apply, Choice choice) {
        return [this, header = headerOnState(std::move(title), searchHint, std::move(onAdd), apply, choice)](
                   QWidget* page) { return makeHeader(page, voucherListHeaderOptions(header)); };
    }

    core::PageState<Cubit> cubit_;
    core::MenuPermission permission_;
    Actions actions_;
    uikit::ListPageFrame frame_;
    uikit::PageHeaderBar* header_ = nullptr;
    uikit::FlexTable* table_ = nullptr;
};

template <class Cubit, class State, class Actions>
class PagedVoucherListPage : public VoucherListPage<Cubit, Actions> {
protected:
    using VoucherListPage<Cubit, Actions>::VoucherListPage;

    // Reads the list from its start (another search or filter).
    virtual void setFeed() = 0;
    // As buildList; the rows follow the model through setFeed.
    void buildPagedList(const uikit::ListPageParts& parts) {
        this->buildList(parts);
        rows_ = std::make_unique<uikit::PagedListRows>(
            model_, [this] { setFeed(); },
            [this](std::function<void()> changed) { return uikit::followQueryChanges(*this->cubit_->query(), std::move(changed)); });
    }
    // The model, whose cells are made from the row's item (`itemOf` its values) when a row is
    // drawn, and the paged table over it.
    template <class ItemOf, class CellOf>
    uikit::FlexTable* makePagedTable(QWidget* parent, ItemOf itemOf, CellOf cellOf, uikit::PagedListTable spec) {
        model_ = new uikit::WindowedListModel(
            spec.titles,
            [itemOf, cellOf](const uikit::WindowedListModel::Row& row, int index, int column) -> uikit::TableCell {
                return cellOf(itemOf(row.values), index, column);
            },
            this);
        this->table_ = uikit::pagedListTable(this, model_, std::move(spec), parent);
        return this->table_;
    }
    // The model reads the pages of the state object's query on the database's workers, made into
    // rows by `toRows`; the count is the one the list's watch delivered (on a worker) for this
    // same query.
    template <class ToRows>
    void feedFromQuery(ToRows toRows) {
        Cubit* cubit = this->cubit_.get();
        const std::shared_ptr<const database::engine::PagedQuery> query = cubit->query();
        auto feed = query->template feed<uikit::WindowedListModel::Feed>(std::move(toRows));
        model_->setFeed(std::move(feed), cubit->state().summary.count);
    }
    // What a paged list draws of each state: the loading view, a message the page has not shown
    // yet as a toast (in `toast`; none: the kit's colour), the header's total and the rows; the
    // state is the shown one then.
    void showPagedState(const State& s, bool loading, std::optional<QColor> toast, double total) {
        this->frame_.showLoading(loading);
        if (shown_.message.isEmpty() && !s.message.isEmpty()) uikit::showStatusToast(this, s.message, toast);
        this->header_->setBadgeValue(total);
        rows_->follow(s.generation, s.revision, s.summary.count);
        shown_ = s;
    }
    // The column's badges, drawn by `Delegate` from the shown row's item (`itemOf` its values) through
    // `badgesOf` (none past the rows).
    template <class Delegate, class ItemOf, class BadgesOf>
    void setBadgesColumn(int column, ItemOf itemOf, BadgesOf badgesOf) {
        this->table_->view()->setItemDelegateForColumn(
            column, new Delegate(
                        [this, itemOf, badgesOf](int row) {
                            const auto item = shownRowAs(row, itemOf);
                            return item ? badgesOf(*item) : decltype(badgesOf(*item)){};
                        },
                        this->table_));
    }
    // Reads the voucher of the shown row's item (`itemOf` its values) through the state object's
    // `read(id, then)` and opens the route `routeOf` names (a name, or a function of the voucher)
    // with it.
    template <class ItemOf, class Read, class RouteOf>
    void openShownVoucher(int row, ItemOf itemOf, Read read, RouteOf routeOf) {
        const auto item = shownRowAs(row, itemOf);
        if (!item) return;
        std::invoke(read, *this->cubit_, item->id, [this, routeOf](const auto& voucher) {
            if (!this->actions_.open) return;
            if constexpr (std::is_invocable_v<RouteOf, decltype(voucher)>)
                this->actions_.open(routeOf(voucher), voucher);
            else
                this->actions_.open(routeOf, voucher);
        });
    }
    // The list's row made into the kind's item (read when its page is not kept).
    template <class ItemOf>
    auto shownRowAs(int row, ItemOf itemOf) const -> std::optional<decltype(itemOf(QVariantList{}))> {
        const auto shown = model_->rowAt(row);
        if (!shown) return std::nullopt;
        return itemOf(shown->values);
    }

    uikit::WindowedListModel* model_ = nullptr;
    std::unique_ptr<uikit::PagedListRows> rows_;
    State shown_;
};

template <class Cubit, class Actions, class Voucher>
class VoucherTotalListPage : public QWidget {
public:
    Cubit* cubit() const { return cubit_.get(); }
    uikit::PeriodSummaryCard* card() const { return card_; }
    uikit::FlexTable* table() const { return table_; }
    // Null on a list without an empty text.
    uikit::EmptyRecordsView* emptyView() const { return frame_.empty; }

protected:
    // The page takes the kind's object name.
    VoucherTotalListPage(const QString& objectName, std::unique_ptr<Cubit> cubit, Actions actions, QWidget* parent)
        : QWidget(parent),
          cubit_(this, std::move(cubit)),
          actions_(std::move(actions)),
          shown_(std::make_shared<const std::vector<Voucher>>()) {
        setObjectName(objectName);
    }

    virtual void render() = 0;
    // Lays the page out from its parts; each change of the state is drawn.
    void buildTotalList(VoucherTotalParts parts) {
        frame_ = buildVoucherTotalList(this, std::move(parts));
        card_ = frame_.card;
        QObject::connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    }
    // In another language the table takes its titles again and its rows are made again.
    void followLanguage(QStringList (*titles)()) {
        uikit::onLanguageChanged(this, [this, titles] {
            table_->sourceModel()->setColumnTitles(titles());
            shown_ = std::make_shared<const std::vector<Voucher>>();
            render();
        });
    }
    // The table on `parent`: walked by the keyboard, View only in `actionColumn`.
    uikit::FlexTable* makeTable(QWidget* parent, const QStringList& titles, const QString& objectName,
                                std::vector<int> flexes, int actionColumn, std::function<void(const Voucher&)> view) {
        table_ = new uikit::FlexTable(titles, parent);
        table_->setObjectName(objectName);
        table_->setFlexes(std::move(flexes));
        table_->enableKeyboardNavigation();
        table_->setRowActions(actionColumn, [this, view = std::move(view)](int row) { return viewOnly(row, view); });
        return table_;
    }
    // The card's total, its period and its date-wise switch.
    void showTotal(double amount, const uikit::DateRange& period, bool dateWiseFilterOn) {
        card_->setAmount(amount);
        card_->setRange(period);
        card_->setDateWiseFilterOn(dateWiseFilterOn);
    }
    // The rows, or the empty view without any; other rows are drawn again whole (their badges
    // included).
    template <class CellOf>
    void showVouchers(const std::vector<Voucher>& rows, CellOf cellOf) {
        frame_.showRows(!rows.empty());
        if (uikit::showListRows(table_, shown_, rows, std::move(cellOf), [](const Voucher& v) { return v.id; }))
            table_->view()->viewport()->update();
    }
    // View only, on the shown row's voucher.
    std::vector<uikit::RowActionItem> viewOnly(int row, std::function<void(const Voucher&)> view) const {
        return viewOnlyRowActions<Voucher>(*shown_, row, std::move(view));
    }
    // The shown row's voucher (none past the rows).
    const Voucher* shownVoucher(int row) const {
        return row < 0 || row >= int(shown_->size()) ? nullptr : &(*shown_)[size_t(row)];
    }
    // The column's badges, drawn by `Delegate` from the shown row's voucher through `badgesOf`
    // (none past the rows).
    template <class Delegate, class BadgesOf>
    void setBadgesColumn(int column, BadgesOf badgesOf) {
        table_->view()->setItemDelegateForColumn(column, new Delegate(
                                                             [this, badgesOf](int row) {
                                                                 const Voucher* v = shownVoucher(row);
                                                                 return v ? badgesOf(*v) : decltype(badgesOf(*v)){};
                                                             },
                                                             table_));
    }

    core::PageState<Cubit> cubit_;
    Actions actions_;
    VoucherTotalFrame frame_;
    uikit::PeriodSummaryCard* card_ = nullptr;
    uikit::FlexTable* table_ = nullptr;
    std::shared_ptr<const std::vector<Voucher>> shown_;
};

// A total list's title: the list's, then "in cash" or "in due" (nothing more for all of them).
template <class Kind>
QString totalKindTitle(const QString& title, Kind kind, const uikit::Tx& inCash, const uikit::Tx& inDue) {
    return title + QStringLiteral(" ") +
           (kind == Kind::cash ? uikit::tr2(inCash) : kind == Kind::due ? uikit::tr2(inDue) : QString());
}

// A page whose whole body (no margins) is its screen, made on it from the page's arguments.
template <class Screen>
class ScreenPage : public QWidget {
public:
    Screen* screen() const { return screen_; }

protected:
    template <class... Args>
    ScreenPage(const QString& objectName, QWidget* parent, Args&&... screenArgs) : QWidget(parent) {
        setObjectName(objectName);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        screen_ = new Screen(std::forward<Args>(screenArgs)..., this);
        layout->addWidget(screen_);
    }

private:
    Screen* screen_;
};

// View, Edit, Print (with `print`) and Delete of a row the page shows. Every right on: the page
// checks the real permission itself.
template <class Page>
std::vector<uikit::RowActionItem> viewEditDeleteActions(Page* page, int row, bool print) {
    uikit::RowActions a;
    a.onView = [page, row] { page->viewRow(row); };
    a.onEdit = [page, row] { page->editRow(row); };
    if constexpr (requires { page->printRow(row); })
        if (print) a.onPrint = [page, row] { page->printRow(row); };
    a.onDelete = [page, row] { page->deleteRow(row); };
    return uikit::listRowActionItems(a);
}

}  // namespace vouchers
