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

namespace uikit {
struct RowActionItem;
class EmptyRecordsView;
class FlexTable;
class PageHeaderBar;
}  // namespace uikit

namespace stock {

class StockAdjustmentHistoryPage : public QWidget {
    Q_OBJECT
public:
    explicit StockAdjustmentHistoryPage(std::unique_ptr<StockAdjustmentHistoryCubit> cubit, QWidget* parent = nullptr);

    StockAdjustmentHistoryCubit* cubit() const { return cubit_.get(); }
    uikit::PageHeaderBar* header() const { return header_; }
    uikit::FlexTable* table() const { return list_.table; }
    // Asks first, then deletes the shown row's adjustment.
    void deleteRow(int row);

private:
    void render();
    std::vector<uikit::RowActionItem> rowActions(int row);

    core::PageState<StockAdjustmentHistoryCubit> cubit_;
    uikit::PageHeaderBar* header_ = nullptr;
    StockListViews list_;
    std::optional<StockAdjustmentHistoryState> shown_;
};

}  // namespace stock
