#pragma once
// Current stock and the stock reads. Stock is the server's "product_stock_summary" plus the stock
// rows of this device still waiting in the upload queue; batch-wise stock, lots and serials in
// stock are counted from the local rows. Every read is scoped to the given business.
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/paged_query.h"
#include "database/engine/repository_result.h"
#include "products/data/batch_stock_source.h"
#include "stock/data/stock_models.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace stock {

struct StockQuery {
    QString sql;
    QVariantList params;
};

// The sign of a stock row by its voucher's type content key, as SQL over `contentKey`.
QString stockSignSql(const QString& contentKey);
// WITH-clause part "pending_delta"(product_id, delta_qty): the signed quantity of the stock rows
// waiting for upload, a row the server already counted by its difference from what it counted
// (its earliest waiting change's previous values), a deleted one by giving that back. Read from
// the table the queue's triggers keep ("pending_stock_delta").
QString pendingStockDeltaSql();
// The same computed from the upload queue itself: what the kept table must equal (tests and the
// benches' baseline).
QString recomputedPendingStockDeltaSql();

class StockRepository : public products::BatchStockSource {
public:
    using StockItemsCallback = std::function<void(const QList<ProductStockItem>&)>;
    using BatchesCallback = std::function<void(const QList<products::BatchStock>&)>;
    using ProductsCallback = std::function<void(const QList<products::Product>&)>;
    using SerialsCallback = std::function<void(const QList<products::ProductSerial>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit StockRepository(database::engine::DatabaseClient& client);

    static StockQuery currentStockQuery(const QString& businessId, const QString& productId);
    static StockQuery productStockListQuery(const QString& businessId, bool onlyInStock);
    // The same rows by name in pages, for a list too large to read whole: each page looks its
    // products' stock up one by one. Binds the business id once (as ?1) in both statements.
    static database::engine::PagedQuerySpec productStockListPage(const QString& businessId, bool onlyInStock);
    // A product picker's page for a typed text: the products whose name or barcode matches, ranked
    // as the picker ranks them (name starts with the text, then contains it; failing both, the
    // barcode starts with / contains it), at most `limit`, with their current stock; with
    // `onlyInStock` only products whose current stock is above 0 take part.
    static StockQuery productSearchQuery(const QString& businessId, const QString& text, bool onlyInStock,
                                         int limit = kPickerPage);
    // The same rows for the given products, in the list's order (the cart's products).
    static StockQuery productStockOfQuery(const QString& businessId, const QStringList& productIds);
    // The same rows for the products whose barcode is exactly the given one, by name.
    static StockQuery productsWithBarcodeQuery(const QString& businessId, const QString& barcode);
    static constexpr int kPickerPage = 50;
    // With a product, its batches; with an expiry limit, only batches that expire before it.
    static StockQuery batchWiseStockQuery(const QString& businessId, const std::optional<QString>& productId,
                                          const std::optional<qint64>& expiryLimit);
    static StockQuery fifoStockLotsQuery(const QString& businessId, const QString& productId,
                                         const std::optional<QString>& saleLineId);
    static StockQuery batchPricesQuery(const QString& businessId, const QString& batchNo, const QString& productId);
    static StockQuery availableSerialsQuery(const QString& businessId, const QString& productId);

    // The product with its unit, brand and current stock; "Product not found" when it is not there.
    database::RepositoryResult<products::Product> getCurrentStock(const QString& businessId,
                                                                  const QString& productId) const;
    // The picker's page for a typed text (productSearchQuery), again after each commit that
    // touches the products or their stock.
    [[nodiscard]] database::engine::WatchSubscription watchProductSearch(const QString& businessId, const QString& text,
                                                                         bool onlyInStock, StockItemsCallback onData,
                                                                         ErrorCallback onError = {}) const;
    // The products whose barcode is exactly `barcode` (productsWithBarcodeQuery), read once on a worker.
    [[nodiscard]] database::engine::WatchSubscription readProductsWithBarcode(const QString& businessId,
                                                                              const QString& barcode,
                                                                              StockItemsCallback onData,
                                                                              ErrorCallback onError = {}) const;
    [[nodiscard]] database::engine::WatchSubscription watchProductStockList(const QString& businessId, bool onlyInStock,
                                                                            StockItemsCallback onData,
                                                                            ErrorCallback onError = {}) const;
    [[nodiscard]] database::engine::WatchSubscription watchBatchWiseStock(const QString& businessId,
                                                                          const std::optional<QString>& productId,
                                                                          BatchesCallback onData,
                                                                          ErrorCallback onError = {}) const;
    // The same for one product, as the product details read it.
    [[nodiscard]] database::engine::WatchSubscription watchProductBatches(const QString& businessId,
                                                                          const QString& productId,
                                                                          BatchesAnswer onData) const override {
        return watchBatchWiseStock(businessId, productId, std::move(onData));
    }
    // Products whose batches expire before the limit, each carrying those batches.
    [[nodiscard]] database::engine::WatchSubscription watchProductsWithExpiringBatches(
        const QString& businessId, qint64 expiryLimit, bool excludeExpired, ProductsCallback onData,
        ErrorCallback onError = {}) const;
    [[nodiscard]] database::engine::WatchSubscription watchAvailableSerials(const QString& businessId,
                                                                            const QString& productId,
                                                                            SerialsCallback onData,
                                                                            ErrorCallback onError = {}) const;
    // None when nothing was sold from lots.
    database::RepositoryResult<std::optional<QList<FifoStockLot>>> readFifoStockLots(
        const QString& businessId, const QString& productId,
        const std::optional<QString>& saleLineId = std::nullopt) const;
    database::RepositoryResult<std::optional<BatchPrices>> readBatchPrices(const QString& businessId,
                                                                           const QString& batchNo,
                                                                           const QString& productId) const;
    // One-time reads of what the batch and serial watches deliver, for an entry that asks once.
    database::RepositoryResult<QList<products::BatchStock>> readBatchWiseStock(const QString& businessId,
                                                                               const QString& productId) const;
    database::RepositoryResult<QList<products::ProductSerial>> readAvailableSerials(const QString& businessId,
                                                                                    const QString& productId) const;
    // The unit price of the product's latest purchase or opening stock row; none without one.
    database::RepositoryResult<std::optional<double>> readLastUnitPrice(const QString& businessId,
                                                                        const QString& productId) const;

private:
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace stock
