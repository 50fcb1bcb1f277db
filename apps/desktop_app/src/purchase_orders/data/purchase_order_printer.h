#pragma once
// A purchase order's page document for the print page. Provided by the printing area; without it
// orders are not printed.
#include "purchase_orders/data/purchase_order_models.h"

#include <any>
#include <functional>

namespace purchase_orders {

class PurchaseOrderPrinter {
public:
    virtual ~PurchaseOrderPrinter() = default;
    // The print page's extra of the order, with or without prices, handed to `ready` once the
    // business is read.
    virtual void purchaseOrderDocument(const PurchaseOrder& order, bool withPrice,
                                       std::function<void(std::any)> ready) = 0;
};

}  // namespace purchase_orders
