#pragma once
// The stock list and the low stock list: each product with its prices, stock badge, last stock
// update and draft purchase order quantity; search, stock, category and brand filters; the ways
// into the stock-taking grid and the adjustment list.
#include "core/foundation/page_state.h"
#include "database/engine/database_client.h"
#include "stock/state/stock_list_cubit.h"
#include "stock/ui/stock_list_views.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPushButton;
class QToolButton;

namespace uikit {
struct RowActionItem;
struct TableCell;
class SearchableDropdown;
class WindowedListModel;
}  // namespace uikit

namespace stock {

class StockListPage : public StockRecordsPage<StockListCubit, StockListState> {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const core::MenuPermission&)> openBulkAdjustment;
        std::function<void()> openAdjustmentHistory;
        std::function<void(const QString& productId)> openStockDetails;
        // Each row's "Add to Draft PO" button; none: not offered.
        std::function<void(QWidget* page, const StockListItem& item, const QList<catalogue::ProductBrand>& brands)>
            addToDraftPurchaseOrder;
    };
    StockListPage(std::unique_ptr<StockListCubit> cubit, Actions actions, QWidget* parent = nullptr);

    uikit::WindowedListModel* model() const { return model_; }
    QPushButton* bulkAdjustmentButton() const { return bulk_; }
    QPushButton* historyButton() const { return history_; }
    uikit::SearchableDropdown* categoryFilter() const { return category_; }
    uikit::SearchableDropdown* brandFilter() const { return brand_; }
    void viewRow(int row);

private:
    void render();
    QString title() const;
    std::vector<uikit::RowActionItem> rowActions(int row);
    std::vector<uikit::RowActionItem> draftOrderButton(int row);
    std::optional<StockListItem> shownItem(int row) const;
    uikit::TableCell cell(const StockListItem& item, int row, int column) const;
    void setFeed();

    Actions actions_;
    QWidget* loading_ = nullptr;
    QWidget* body_ = nullptr;
    QPushButton* bulk_ = nullptr;
    QPushButton* history_ = nullptr;
    uikit::SearchableDropdown* category_ = nullptr;
    uikit::SearchableDropdown* brand_ = nullptr;
    QToolButton* clearCategory_ = nullptr;
    QToolButton* clearBrand_ = nullptr;
    uikit::WindowedListModel* model_ = nullptr;
    bool feedSet_ = false;
    // Each commit to the list's tables re-reads the shown rows and the count together.
    database::engine::WatchSubscription changes_;
};

}  // namespace stock
