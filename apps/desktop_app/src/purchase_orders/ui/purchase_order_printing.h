#pragma once
// A purchase order's print from the list and the editor: the price question, then the order
// read again beside the window's thread, then the print page with its document.
#include "purchase_orders/data/purchase_order_repository.h"

#include <QString>

#include <any>
#include <functional>
#include <optional>

class QWidget;

namespace uikit {
class ModalOverlay;
}  // namespace uikit

namespace purchase_orders {

// Makes the print page's extra for the order read again, with or without prices, and hands it to
// `ready`.
using PurchaseOrderPrintDocument =
    std::function<void(const PurchaseOrder& order, bool withPrice, std::function<void(std::any)> ready)>;

// "Print Purchase Order": "Cancel" answers none, "Without Price" false, "With Price" true; a tap
// outside answers none.
uikit::ModalOverlay* askPurchaseOrderPrintPrices(QWidget* over, std::function<void(std::optional<bool>)> answered);

// Asks, reads the order by its id and, while `page` is still shown, opens the print page with
// `document`'s extra. Nothing is printed on "Cancel" or for an order that is gone.
void printPurchaseOrder(QWidget* page, const PurchaseOrderRepository& orders, const QString& orderId,
                        PurchaseOrderPrintDocument document, std::function<void(std::any)> openPrintPage);

}  // namespace purchase_orders
