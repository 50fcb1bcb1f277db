#pragma once
// "Add to Draft PO" of the low-stock list: puts a quantity of a product on the oldest draft order
// of the chosen supplier and brand, adding to its line of the same product, no variant and the
// product's unit, or as a new line; without such a draft it makes one.
#include "database/engine/repository_result.h"
#include "products/data/product_repository.h"
#include "purchase_orders/data/purchase_order_repository.h"

#include <QString>

#include <functional>

namespace purchase_orders {

inline const QString kSelectSupplierAndBrand = QStringLiteral("Please select a Supplier and Brand");
inline const QString kEnterValidQuantity = QStringLiteral("Enter a valid quantity");
inline const QString kUnresolvedUnit = QStringLiteral("Couldn't resolve this product's unit");
inline const QString kAddedToDraft = QStringLiteral("Added to Draft PO");

struct LowStockDraftRequest {
    QString businessId;
    QString userId;
    QString productId;
    QString supplierId;  // empty: none chosen
    QString brandId;     // empty: none chosen
    QString quantityText;
    qint64 now = 0;
    std::function<QString()> makeId;        // a new UUID
    std::function<QString()> makePoNumber;  // a new "PO" voucher number
};

// The failure text the dialog shows, or nothing after the write. The checks run in order: supplier
// and brand chosen, a quantity above 0, the product's unit; then the write of the repository.
database::RepositoryResult<> addLowStockToDraftPurchaseOrder(PurchaseOrderRepository& orders,
                                                             const products::ProductRepository& products,
                                                             const LowStockDraftRequest& request);

}  // namespace purchase_orders
