#pragma once
// The damaged products list: product, unit price, quantity, total and date of each damage; a
// product search; View, Edit, Delete and "Add New".
#include "core/foundation/page_state.h"
#include "stock/state/damaged_product_list_cubit.h"
#include "stock/ui/stock_list_views.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace uikit {
struct RowActionItem;
class EmptyRecordsView;
class FlexTable;
class PageHeaderBar;
}  // namespace uikit

namespace stock {

class DamagedProductListPage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const std::optional<DamagedProduct>&)> openEntry;
        std::function<void(const QString& productId)> openStockDetails;
    };
    struct Rights {
        bool isRead = false;
        bool isWrite = false;
        bool isDelete = false;
    };
    DamagedProductListPage(std::unique_ptr<DamagedProductListCubit> cubit, Rights rights, Actions actions,
                           QWidget* parent = nullptr);

    DamagedProductListCubit* cubit() const { return cubit_.get(); }
    uikit::PageHeaderBar* header() const { return header_; }
    uikit::FlexTable* table() const { return list_.table; }
    void viewRow(int row);
    void editRow(int row);
    void deleteRow(int row);

private:
    void render();
    std::vector<uikit::RowActionItem> rowActions(int row);

    core::PageState<DamagedProductListCubit> cubit_;
    Rights rights_;
    Actions actions_;
    uikit::PageHeaderBar* header_ = nullptr;
    StockListViews list_;
    std::optional<DamagedProductListState> shown_;
};

}  // namespace stock
