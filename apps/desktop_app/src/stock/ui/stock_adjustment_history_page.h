#pragma once
// The stock adjustment list: date, product, batch, stocks before and after, the adjustment and its
// value, the note, and Delete, which reverses the adjustment's stock effect.
#include "core/foundation/page_state.h"
#include "stock/state/stock_adjustment_history_cubit.h"
#include "stock/ui/stock_list_views.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace stock {

class StockAdjustmentHistoryPage : public StockRecordsPage<StockAdjustmentHistoryCubit, StockAdjustmentHistoryState> {
    Q_OBJECT
public:
    explicit StockAdjustmentHistoryPage(std::unique_ptr<StockAdjustmentHistoryCubit> cubit, QWidget* parent = nullptr);

    // Asks first, then deletes the shown row's adjustment.
    void deleteRow(int row);

private:
    void render();
    std::vector<uikit::RowActionItem> rowActions(int row);

};

}  // namespace stock
