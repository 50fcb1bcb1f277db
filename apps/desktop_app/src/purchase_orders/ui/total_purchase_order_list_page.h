#pragma once
// The total purchase order list: a header with the count and the sum of the grand totals, and the
// orders with their status badge; View opens the editor, Delete marks a draft deleted.
#include "core/foundation/page_state.h"
#include "purchase_orders/state/total_purchase_order_list_cubit.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QStackedLayout;

namespace uikit {
class EmptyRecordsView;
class FlexTable;
}  // namespace uikit

namespace purchase_orders {

class TotalPurchaseOrderListPage : public QWidget {
    Q_OBJECT
public:
    // `openOrder` opens the editor with the order (none: a new one) and the list's permission.
    TotalPurchaseOrderListPage(std::unique_ptr<TotalPurchaseOrderListCubit> cubit,
                               std::function<void(const std::optional<PurchaseOrder>&)> openOrder,
                               QWidget* parent = nullptr, std::function<void(const PurchaseOrder&)> print = {});

    TotalPurchaseOrderListCubit* cubit() const { return cubit_.get(); }
    uikit::FlexTable* table() const { return table_; }
    QLabel* countLabel() const { return count_; }
    QLabel* sumLabel() const { return sum_; }

private:
    void render();
    void deleteRow(const PurchaseOrder& order);

    core::PageState<TotalPurchaseOrderListCubit> cubit_;
    std::function<void(const std::optional<PurchaseOrder>&)> openOrder_;
    std::function<void(const PurchaseOrder&)> print_;
    QLabel* count_ = nullptr;
    QLabel* sum_ = nullptr;
    QStackedLayout* body_ = nullptr;
    uikit::FlexTable* table_ = nullptr;
    uikit::EmptyRecordsView* empty_ = nullptr;
    std::shared_ptr<const std::vector<PurchaseOrder>> shown_;
    QString lastMessage_;
};

// The badge text of a status: its name in capitals.
QString purchaseOrderStatusBadge(PurchaseOrderStatus status);

}  // namespace purchase_orders
