#pragma once
// "Add to Draft PO" of the low-stock list: puts a quantity of a product on the oldest draft order
// of the chosen supplier and brand, adding to its line of the same product, no variant and the
// product's unit, or as a new line; without such a draft it makes one.
#include "database/engine/repository_result.h"
#include "products/data/product_repository.h"
#include "purchase_orders/data/purchase_order_repository.h"
#include "stock/data/draft_purchase_orders.h"

#include <QString>

namespace purchase_orders {

inline const QString kSelectSupplierAndBrand = QStringLiteral("Please select a Supplier and Brand");
inline const QString kEnterValidQuantity = QStringLiteral("Enter a valid quantity");
inline const QString kUnresolvedUnit = QStringLiteral("Couldn't resolve this product's unit");

// The failure text the dialog shows, or nothing after the write. The checks run in order: supplier
// and brand chosen, a quantity above 0, the product's unit; then the write of the repository.
database::RepositoryResult<> addLowStockToDraftPurchaseOrder(PurchaseOrderRepository& orders,
                                                             const products::ProductRepository& products,
                                                             const stock::LowStockDraftRequest& request);

// The drafts as the stock area's low stock list reaches them, provided by this area.
class LowStockDraftOrders final : public stock::DraftPurchaseOrders {
public:
    LowStockDraftOrders(PurchaseOrderRepository& orders, const products::ProductRepository& products)
        : orders_(orders),
          products_(products) {}

    [[nodiscard]] database::engine::WatchSubscription watchDraftQuantities(const QString& businessId,
                                                                           QuantitiesAnswer onData) override {
        return orders_.watchDraftOrderQuantities(businessId, std::move(onData));
    }
    database::RepositoryResult<> addLowStockToDraft(const stock::LowStockDraftRequest& request) override {
        return addLowStockToDraftPurchaseOrder(orders_, products_, request);
    }

private:
    PurchaseOrderRepository& orders_;
    const products::ProductRepository& products_;
};

}  // namespace purchase_orders
