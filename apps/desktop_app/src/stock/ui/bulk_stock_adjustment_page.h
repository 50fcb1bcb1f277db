#pragma once
// The stock-taking grid: header with Save All, brand filter and search; a progress bar while
// saving; one row per product and batch with the counted stock and a note typed in place; the
// counters. Leaving with counted rows asks first; Ctrl+S saves.
#include "core/foundation/page_state.h"
#include "stock/state/bulk_stock_adjustment_cubit.h"

#include <QFrame>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace uikit {
class GridNumberCell;
class GridTextCell;
class SearchableDropdown;
}  // namespace uikit

namespace stock {

// One row of the grid at a visible position; it shows whichever row is there now.
class BulkAdjustmentGridRow : public QFrame {
    Q_OBJECT
public:
    BulkAdjustmentGridRow(int index, std::function<void(int, const QString&)> onCount,
                          std::function<void(int, const QString&)> onNote, std::function<void(int)> moveTo,
                          QWidget* parent = nullptr);
    void show(const BulkStockAdjustmentRow& row, bool selected);
    uikit::GridNumberCell* countCell() const { return count_; }
    uikit::GridTextCell* noteCell() const { return note_; }
    QLabel* differenceLabel() const { return difference_; }
    bool holdsFocus() const;

private:
    int index_;
    QLabel* sl_;
    QLabel* name_;
    QLabel* batch_;
    QLabel* unit_;
    QLabel* current_;
    uikit::GridNumberCell* count_;
    QLabel* difference_;
    uikit::GridTextCell* note_;
};

class BulkStockAdjustmentPage : public QWidget {
    Q_OBJECT
public:
    BulkStockAdjustmentPage(std::unique_ptr<BulkStockAdjustmentCubit> cubit, std::function<void()> leave,
                            QWidget* parent = nullptr);
    ~BulkStockAdjustmentPage() override;

    BulkStockAdjustmentCubit* cubit() const { return cubit_.get(); }
    // Leaves at once without counted rows; with them asks "Unsaved changes" first.
    void requestBack();
    QPushButton* saveAllButton() const { return saveAll_; }
    QLineEdit* searchField() const { return search_; }
    uikit::SearchableDropdown* brandFilter() const { return brand_; }
    QLabel* countersLabel() const { return counters_; }
    QProgressBar* progressBar() const { return progress_; }
    QScrollArea* gridArea() const { return scroll_; }
    const std::vector<BulkAdjustmentGridRow*>& gridRows() const { return rows_; }
    std::optional<int> selectedRow() const { return selected_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void renderRows(const QList<BulkStockAdjustmentRow>& visible);
    void moveToRow(int index);
    void updateSelection();
    void showUnsavedDialog();

    core::PageState<BulkStockAdjustmentCubit> cubit_;
    std::function<void()> leave_;
    QPushButton* saveAll_ = nullptr;
    uikit::SearchableDropdown* brand_ = nullptr;
    QToolButton* clearBrand_ = nullptr;
    QLineEdit* search_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* loading_ = nullptr;
    QLabel* empty_ = nullptr;
    QScrollArea* gridBox_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QLabel* counters_ = nullptr;
    std::vector<BulkAdjustmentGridRow*> rows_;
    QList<BulkStockAdjustmentRow> visible_;
    std::optional<int> selected_;
    bool movePending_ = false;
    std::optional<BulkStockAdjustmentState> shown_;
};

}  // namespace stock
