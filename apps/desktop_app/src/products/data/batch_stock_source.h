#pragma once
// A product's stock by batch, which the stock area counts: the product details show it through
// this, provided by that area (the stock repository is one), without including it.
#include "database/engine/database_client.h"
#include "products/data/product_models.h"

#include <QList>
#include <QString>

#include <functional>

namespace products {

class BatchStockSource {
public:
    using BatchesAnswer = std::function<void(const QList<BatchStock>&)>;
    virtual ~BatchStockSource() = default;

    // The product's batches of the business, delivered again on every change of its stock rows.
    [[nodiscard]] virtual database::engine::WatchSubscription watchProductBatches(const QString& businessId,
                                                                                  const QString& productId,
                                                                                  BatchesAnswer onData) const = 0;
};

}  // namespace products
