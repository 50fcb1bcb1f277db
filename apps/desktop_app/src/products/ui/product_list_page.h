#pragma once
// The product list: count, search, "Add New", "Bulk Update", the category and brand filters and
// the table of products with View, Edit and Delete under the route's rights.
#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"
#include "products/state/product_list_cubit.h"
#include "uikit/windowed_list.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QToolButton;

namespace uikit {
struct RowActionItem;
class EmptyRecordsView;
class FlexTable;
class PageHeaderBar;
class ProgressStatusView;
class SearchableDropdown;
}  // namespace uikit

namespace products {

class ProductListPage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> addNew;
        std::function<void(const QString& productId)> edit;
        std::function<void(const QString& productId)> view;
        std::function<void()> bulkUpdate;
    };
    ProductListPage(std::unique_ptr<ProductListCubit> cubit, core::MenuPermission permission, Actions actions,
                    QWidget* parent = nullptr);

    ProductListCubit* cubit() const { return cubit_.get(); }
    uikit::PageHeaderBar* header() const { return header_; }
    uikit::FlexTable* table() const { return table_; }
    uikit::WindowedListModel* model() const { return model_; }
    uikit::SearchableDropdown* categoryFilter() const { return category_; }
    uikit::SearchableDropdown* brandFilter() const { return brand_; }
    void viewRow(int row);
    void editRow(int row);
    void deleteRow(int row);

private:
    void render();
    void refreshFilters();
    void setFeed();
    // The product of a shown row whose page has arrived.
    std::optional<ProductPickItem> shownProduct(int row) const;
    std::vector<uikit::RowActionItem> rowActions(int row);
    void refuse();

    core::PageState<ProductListCubit> cubit_;
    core::MenuPermission permission_;
    Actions actions_;
    uikit::PageHeaderBar* header_ = nullptr;
    uikit::SearchableDropdown* category_ = nullptr;
    uikit::SearchableDropdown* brand_ = nullptr;
    QToolButton* clearCategory_ = nullptr;
    QToolButton* clearBrand_ = nullptr;
    uikit::FlexTable* table_ = nullptr;
    uikit::WindowedListModel* model_ = nullptr;
    uikit::EmptyRecordsView* empty_ = nullptr;
    uikit::EmptyRecordsView* emptySearching_ = nullptr;
    uikit::ProgressStatusView* progress_ = nullptr;
    std::optional<ProductListState> shown_;
    bool feedSet_ = false;
    // Each commit to the list's tables re-reads the shown rows and the count together.
    database::engine::WatchSubscription changes_;
};

// A name as the list shows it: trimmed, at most 50 characters and then "...".
QString productListName(const QString& name);
// MRP minus purchase price, never below 0.
double productListProfit(const ProductPickItem& item);
// The windowed list's feed of the paged product list: each page's products become rows keyed by
// their id (the product the second value) on the database's workers.
uikit::WindowedListModel::Feed productListFeed(const database::engine::PagedQuery& query);

}  // namespace products
