#pragma once
// The warranty list: every case with its product, customer, step and the step's date; a step
// filter and a product search; View, Delete and "Add New".
#include "core/foundation/page_state.h"
#include "stock/state/warranty_list_cubit.h"
#include "stock/ui/stock_list_views.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QStackedLayout;

namespace stock {

// The step as the screens write it, and its badge tone.
QString warrantyStepText(WarrantyType type);

class WarrantyListPage : public StockRecordsPage<WarrantyListCubit, WarrantyListState> {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> openEntry;
        std::function<void(const QString& detailId)> openDetails;
    };
    WarrantyListPage(std::unique_ptr<WarrantyListCubit> cubit, Actions actions, QWidget* parent = nullptr);

    // What the row's buttons run.
    void viewRow(int row);
    void deleteRow(int row);

private:
    void render();
    std::vector<uikit::RowActionItem> rowActions(int row);

    Actions actions_;
    QStackedLayout* stack_ = nullptr;
};

}  // namespace stock
