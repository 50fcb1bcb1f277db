#pragma once
// What the sale line editor reads while a line is put together: the product with its stock, its
// batches, serials and units, the prices and cost layers of its stock, the product behind a code,
// and where a batch came from. One business; every read answers at once. And what the product
// picker searches: a page of products for a typed text, answered later and again after every
// commit that changes it, until the subscription ends. A picked product's stock, a scanned code's
// product with its stock and another batch's prices are read on the database's workers and
// answered later (readPickedProduct, readScannedCode, readStockPrices).
#include "catalogue/data/unit_repository.h"
#include "core/foundation/subscription.h"
#include "products/data/product_models.h"
#include "vouchers/data/batch_origin_reads.h"
#include "sales/data/sale_line_reads.h"
#include "stock/data/stock_models.h"
#include "stock/data/stock_repository.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace sales {

// The reads the prices of a stock choice come from: a numbered batch's prices, or the product's
// cost layers for unbatched stock, and the units of the unit those prices are in.
struct StockPriceReads {
    std::optional<stock::BatchPrices> batchPrices;
    std::optional<QList<stock::FifoStockLot>> lots;
    std::vector<catalogue::Unit> priceUnits;
};

// The unit a stock choice's prices are in (empty when there are none).
QString stockPriceUnitId(const products::BatchStock& batch, const StockPriceReads& reads);

// What a picked product's line starts from, read together: the product with its current stock,
// the units of the unit the line starts in, its batches and serials in stock, and the prices of
// the first batch.
struct PickedProductReads {
    products::Product product;
    QString lineUnitId;
    std::vector<catalogue::Unit> units;
    std::vector<products::BatchStock> batches;
    std::vector<products::ProductSerial> serials;
    StockPriceReads firstBatch;
};

// What a scanned or typed code found: nothing, or its product with what its line starts from.
struct ScannedCodeReads {
    std::optional<ProductCodeMatch> match;
    PickedProductReads stock;
};

class SaleLineSource {
public:
    virtual ~SaleLineSource() = default;
    using PickAnswer = std::function<void(const database::RepositoryResult<PickedProductReads>&)>;
    // The picked product's reads, answered once (the unit the line starts in is the product's own
    // when `unitId` is empty); nothing is answered once the subscription ends. This one reads at
    // once with the reads below and answers before it returns, as do the two after it.
    virtual core::Subscription readPickedProduct(const QString& productId, const QString& unitId, PickAnswer onData);
    using CodeAnswer = std::function<void(const database::RepositoryResult<ScannedCodeReads>&)>;
    // The product behind the code, then the same reads as a pick of it in its own unit.
    virtual core::Subscription readScannedCode(const QString& code, CodeAnswer onData);
    using PricesAnswer = std::function<void(const database::RepositoryResult<StockPriceReads>&)>;
    // What the prices of `batch` of the product come from; the conversions of their unit only
    // when it is not `ownUnitId`.
    virtual core::Subscription readStockPrices(const products::BatchStock& batch, const QString& productId,
                                               const QString& ownUnitId, PricesAnswer onData);

    virtual database::RepositoryResult<products::Product> currentStock(const QString& productId) = 0;
    virtual database::RepositoryResult<std::vector<products::BatchStock>> batches(const QString& productId) = 0;
    virtual database::RepositoryResult<std::vector<products::ProductSerial>> availableSerials(
        const QString& productId) = 0;
    // The product's unit and the units converted to it, each with its rate against that unit.
    virtual database::RepositoryResult<std::vector<catalogue::Unit>> unitsOf(const QString& unitId) = 0;
    virtual database::RepositoryResult<std::optional<stock::BatchPrices>> batchPrices(const QString& batchNo,
                                                                                      const QString& productId) = 0;
    // Oldest first; with a stored line, that line's own quantity first.
    virtual database::RepositoryResult<std::optional<QList<stock::FifoStockLot>>> fifoLots(
        const QString& productId, const std::optional<QString>& saleLineId) = 0;
    virtual database::RepositoryResult<std::optional<ProductCodeMatch>> findProductByCode(const QString& code) = 0;
    virtual database::RepositoryResult<std::optional<vouchers::BatchPurchase>> purchaseOfBatch(
        const QString& productId, const QString& batchNo) = 0;
    virtual database::RepositoryResult<std::optional<products::OpeningBatch>> openingBatch(
        const QString& productId, const std::optional<QString>& batchNo) = 0;
    virtual database::RepositoryResult<std::vector<products::ProductSerial>> serialsForSaleEdit(
        const QString& saleId, const QString& productId) = 0;

    using ProductsAnswer = std::function<void(const QList<stock::ProductStockItem>&)>;
    // The product picker's page: names then barcodes, ranked as the picker ranks them, with stock;
    // with `onlyInStock` only products whose current stock is above 0.
    virtual core::Subscription searchProducts(const QString& text, bool onlyInStock, ProductsAnswer onData) = 0;

private:
    // The reads of a pick after its product, and of a stock choice's prices, with the reads above.
    database::RepositoryResult<PickedProductReads> stockReadsOf(const products::Product& product,
                                                                const QString& unitId);
    database::RepositoryResult<StockPriceReads> stockPriceReadsOf(const products::BatchStock& batch,
                                                                  const QString& productId, const QString& ownUnitId);
};

// The source over the application's repositories.
class RepositorySaleLineSource : public SaleLineSource {
public:
    RepositorySaleLineSource(QString businessId, database::engine::DatabaseClient& client,
                             stock::StockRepository& stock, catalogue::UnitRepository& units, SaleLineReads& lineReads,
                             vouchers::BatchOriginReads& origins);

    database::RepositoryResult<products::Product> currentStock(const QString& productId) override;
    database::RepositoryResult<std::vector<products::BatchStock>> batches(const QString& productId) override;
    database::RepositoryResult<std::vector<products::ProductSerial>> availableSerials(
        const QString& productId) override;
    database::RepositoryResult<std::vector<catalogue::Unit>> unitsOf(const QString& unitId) override;
    database::RepositoryResult<std::optional<stock::BatchPrices>> batchPrices(const QString& batchNo,
                                                                              const QString& productId) override;
    database::RepositoryResult<std::optional<QList<stock::FifoStockLot>>> fifoLots(
        const QString& productId, const std::optional<QString>& saleLineId) override;
    database::RepositoryResult<std::optional<ProductCodeMatch>> findProductByCode(const QString& code) override;
    database::RepositoryResult<std::optional<vouchers::BatchPurchase>> purchaseOfBatch(const QString& productId,
                                                                                       const QString& batchNo) override;
    database::RepositoryResult<std::optional<products::OpeningBatch>> openingBatch(
        const QString& productId, const std::optional<QString>& batchNo) override;
    database::RepositoryResult<std::vector<products::ProductSerial>> serialsForSaleEdit(
        const QString& saleId, const QString& productId) override;
    core::Subscription searchProducts(const QString& text, bool onlyInStock, ProductsAnswer onData) override;
    // On the database's workers, delivered on the window's thread.
    core::Subscription readPickedProduct(const QString& productId, const QString& unitId, PickAnswer onData) override;
    core::Subscription readScannedCode(const QString& code, CodeAnswer onData) override;
    core::Subscription readStockPrices(const products::BatchStock& batch, const QString& productId,
                                       const QString& ownUnitId, PricesAnswer onData) override;

private:
    QString businessId_;
    database::engine::DatabaseClient& client_;
    stock::StockRepository& stock_;
    catalogue::UnitRepository& units_;
    SaleLineReads& lineReads_;
    vouchers::BatchOriginReads& origins_;
    const core::Logger& logger_;
};

}  // namespace sales
