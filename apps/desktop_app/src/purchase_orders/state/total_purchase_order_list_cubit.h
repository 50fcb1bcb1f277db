#pragma once
// The total purchase order list: the business's orders as the watch gives them, and the soft
// delete of a draft.
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "purchase_orders/data/purchase_order_repository.h"

#include <QString>

#include <vector>

namespace purchase_orders {

enum class TotalPurchaseOrderListStatus { loading, success, failure };

struct TotalPurchaseOrderListState {
    TotalPurchaseOrderListStatus status = TotalPurchaseOrderListStatus::loading;
    QString message{};
    std::vector<PurchaseOrder> orders{};
    core::MenuPermission permission{};
    bool operator==(const TotalPurchaseOrderListState&) const = default;

    int count() const { return int(orders.size()); }
    // The sum of the grand totals, whatever the status.
    double grandTotal() const;
};

class TotalPurchaseOrderListCubit : public core::Cubit<TotalPurchaseOrderListState> {
    Q_OBJECT
public:
    TotalPurchaseOrderListCubit(PurchaseOrderRepository& orders, core::MenuPermission permission,
                                const QString& businessId, QObject* parent = nullptr);
    ~TotalPurchaseOrderListCubit() override;

    // Marks the order deleted; "<PO number> Delete Successfully" or the failure text.
    void deletePurchaseOrderFromList(const PurchaseOrder& order);
    PurchaseOrderRepository& repository() const { return orders_; }

private:
    PurchaseOrderRepository& orders_;
    database::engine::WatchSubscription ordersWatch_;
};

}  // namespace purchase_orders
