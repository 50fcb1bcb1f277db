#pragma once
// What every voucher list page holds and how it is wired: its state object, the menu's rights,
// the kind's hooks, the kit's list frame with its header and table, and (a paged list) the rows
// read in pages from the state object's query. A kind derives, makes header_ and table_ (and
// model_) in its parts and says only what differs: texts, columns, routes, reads and render().
#include "core/foundation/cubit.h"
#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"
#include "database/engine/paged_query.h"
#include "uikit/headers.h"
#include "uikit/list_page.h"
#include "uikit/windowed_list.h"

#include <QWidget>

#include <memory>
#include <optional>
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
    uikit::PageHeaderBar* header() const { return header_; }
    uikit::FlexTable* table() const { return table_; }
    // Null on a page without empty views.
    uikit::EmptyRecordsView* emptyView() const { return frame_.empty; }

protected:
    VoucherListPage(std::unique_ptr<Cubit> cubit, core::MenuPermission permission, Actions actions, QWidget* parent)
        : QWidget(parent), cubit_(this, std::move(cubit)), permission_(permission), actions_(std::move(actions)) {}

    virtual void render() = 0;
    // Lays the page out from its parts; each change of the state is drawn.
    void buildList(const uikit::ListPageParts& parts) {
        frame_ = uikit::buildListPage(this, parts);
        QObject::connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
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
        rows_ = std::make_unique<uikit::PagedListRows>(model_, [this] { setFeed(); });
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
