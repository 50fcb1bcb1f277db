#include "sales/state/sale_line_source.h"

#include "database/engine/query_rows.h"

namespace sales {

namespace {
inline constexpr uikit::Tx kStockReadFailed{"Couldn't read the stock of the product!", "পণ্যের স্টক পড়া যায়নি!"};

template <typename T>
database::RepositoryResult<std::vector<T>> asVector(database::RepositoryResult<QList<T>> read) {
    if (!read.ok()) return read.failure();
    return std::vector<T>(read.value().begin(), read.value().end());
}
}  // namespace

RepositorySaleLineSource::RepositorySaleLineSource(QString businessId, database::engine::DatabaseClient& client,
                                                   stock::StockRepository& stock, catalogue::UnitRepository& units,
                                                   SaleLineReads& lineReads, purchases::BatchOriginReads& origins)
    : businessId_(std::move(businessId)),
      client_(client),
      stock_(stock),
      units_(units),
      lineReads_(lineReads),
      origins_(origins),
      logger_(core::Logger::get(QStringLiteral("StockRepository"))) {}

database::RepositoryResult<products::Product> RepositorySaleLineSource::currentStock(const QString& productId) {
    return stock_.getCurrentStock(businessId_, productId);
}

database::RepositoryResult<std::vector<products::BatchStock>> RepositorySaleLineSource::batches(
    const QString& productId) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read batch wise stock"), uikit::tr2(kStockReadFailed), [&] {
            const stock::StockQuery q =
                stock::StockRepository::batchWiseStockQuery(businessId_, productId, std::nullopt);
            std::vector<products::BatchStock> out;
            for (const database::ResultRow& row : database::engine::toResultRows(client_.select(q.sql, q.params)))
                out.push_back(stock::batchStockFromRow(row));
            return out;
        });
}

database::RepositoryResult<std::vector<products::ProductSerial>> RepositorySaleLineSource::availableSerials(
    const QString& productId) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read available serials"), uikit::tr2(kStockReadFailed), [&] {
            const stock::StockQuery q = stock::StockRepository::availableSerialsQuery(businessId_, productId);
            std::vector<products::ProductSerial> out;
            for (const database::ResultRow& row : database::engine::toResultRows(client_.select(q.sql, q.params)))
                out.push_back(stock::productSerialFromRow(row));
            return out;
        });
}

database::RepositoryResult<std::vector<catalogue::Unit>> RepositorySaleLineSource::unitsOf(const QString& unitId) {
    return asVector(units_.readUnitConversionsOfProduct(unitId));
}

database::RepositoryResult<std::optional<stock::BatchPrices>> RepositorySaleLineSource::batchPrices(
    const QString& batchNo, const QString& productId) {
    return stock_.readBatchPrices(businessId_, batchNo, productId);
}

database::RepositoryResult<std::optional<QList<stock::FifoStockLot>>> RepositorySaleLineSource::fifoLots(
    const QString& productId, const std::optional<QString>& saleLineId) {
    return stock_.readFifoStockLots(businessId_, productId, saleLineId);
}

database::RepositoryResult<std::optional<ProductCodeMatch>> RepositorySaleLineSource::findProductByCode(
    const QString& code) {
    return lineReads_.findProductByCode(businessId_, code);
}

database::RepositoryResult<std::optional<purchases::BatchPurchase>> RepositorySaleLineSource::purchaseOfBatch(
    const QString& productId, const QString& batchNo) {
    return origins_.findPurchaseOfBatch(businessId_, productId, batchNo);
}

database::RepositoryResult<std::optional<products::OpeningBatch>> RepositorySaleLineSource::openingBatch(
    const QString& productId, const std::optional<QString>& batchNo) {
    return origins_.findOpeningBatch(businessId_, productId, batchNo);
}

database::RepositoryResult<std::vector<products::ProductSerial>> RepositorySaleLineSource::serialsForSaleEdit(
    const QString& saleId, const QString& productId) {
    return asVector(lineReads_.readSerialsForSaleEdit(businessId_, saleId, productId));
}

core::Subscription RepositorySaleLineSource::searchProducts(const QString& text, bool onlyInStock,
                                                            ProductsAnswer onData) {
    return core::holdAsSubscription(stock_.watchProductSearch(businessId_, text, onlyInStock, std::move(onData)));
}

}  // namespace sales
