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

namespace stock {

class DamagedProductListPage : public StockRecordsPage<DamagedProductListCubit, DamagedProductListState> {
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

    void viewRow(int row);
    void editRow(int row);
    void deleteRow(int row);

private:
    void render();
    std::vector<uikit::RowActionItem> rowActions(int row);

    Rights rights_;
    Actions actions_;
};

}  // namespace stock
