/*
 * Keeps the purchase order list's state in step with a repository watch and runs deletions from
 * the list. The watch starts in the constructor and replaces the orders on each delivery; a
 * deletion changes just the status and message and leaves the orders to the watch.
 */
#include "purchase_orders/state/total_purchase_order_list_cubit.h"
#include "vouchers/state/voucher_status.h"

namespace purchase_orders {

double TotalPurchaseOrderListState::grandTotal() const {
    double total = 0.0;
    for (const PurchaseOrder& o : orders) total += o.grandTotal;
    return total;
}

TotalPurchaseOrderListCubit::TotalPurchaseOrderListCubit(PurchaseOrderRepository& orders,
                                                         core::MenuPermission permission, const QString& businessId,
                                                         QObject* parent)
    : core::Cubit<TotalPurchaseOrderListState>(TotalPurchaseOrderListState{.permission = permission}, parent),
      orders_(orders) {
    ordersWatch_ = orders_.watchPurchaseOrders(
        businessId,
        [this](const std::vector<PurchaseOrder>& list) {
            TotalPurchaseOrderListState s = state();
            s.status = TotalPurchaseOrderListStatus::success;
            s.orders = list;
            emitState(std::move(s));
        },
        [this](const QString& error) {
            emitState(vouchers::withStatus(state(), TotalPurchaseOrderListStatus::failure, error));
        });
}

// Both watch callbacks capture this, so the watch is cancelled before the object goes.
TotalPurchaseOrderListCubit::~TotalPurchaseOrderListCubit() { ordersWatch_.cancel(); }

void TotalPurchaseOrderListCubit::deletePurchaseOrderFromList(const PurchaseOrder& order) {
    TotalPurchaseOrderListState s = state();
    s.status = TotalPurchaseOrderListStatus::loading;
    s.message.clear();
    // Emitted before the delete call, so listeners get the loading status first.
    emitState(s);
    const auto result = orders_.deletePurchaseOrder(order);
    // Read again because the watch may have emitted new orders during the call; the older copy
    // would put the previous list back.
    s = state();
    if (result.ok()) {
        s.status = TotalPurchaseOrderListStatus::success;
        s.message = order.poNumber + QStringLiteral(" Delete Successfully");
    } else {
        s.status = TotalPurchaseOrderListStatus::failure;
        s.message = result.failureText();
    }
    emitState(std::move(s));
}

}  // namespace purchase_orders
