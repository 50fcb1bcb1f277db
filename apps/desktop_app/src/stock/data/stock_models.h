#pragma once
// What the stock reads answer: the stock-aware picker row, a stock list row, the lots left of a
// product (first in, first out), a batch's prices, and the row readers of the stock statements.
#include "catalogue/data/catalogue_models.h"
#include "database/schema/row_support.h"
#include "products/data/product_models.h"

#include <nlohmann/json.hpp>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace stock {

struct ProductStockItem {
    products::ProductPickItem item;
    double currentStock = 0;
    double currentStockValue = 0;
    QString unitId;
    QString unitName;
    QString unitShortName;
    double minStockLevel = 0;
    QString genericId;
    QString genericName;
    QString brandName;
    bool operator==(const ProductStockItem&) const = default;
};

struct FifoStockLot {
    QString unitId;
    double quantity = 0;
    double unitPrice = 0;
    double mrpPrice = 0;
    std::optional<double> salePrice{};
    bool operator==(const FifoStockLot&) const = default;
};

struct BatchPrices {
    QString unitId;
    double purchasePrice = 0;
    double mrpPrice = 0;
    std::optional<double> salePrice{};
    bool operator==(const BatchPrices&) const = default;
};

// No batch chosen.
inline const products::BatchStock emptyBatchStock{};
// Expired when its expiry falls before the end of today (local time): a batch that expires at any
// time today counts as expired. Without batch number or expiry it never is.
bool isBatchExpired(const products::BatchStock& batch);
// Expiring soon when its expiry falls before the end of the day 30 days from now; the batch number
// is not looked at (callers test isBatchExpired first).
bool isBatchExpiringSoon(const products::BatchStock& batch);

// Row readers; a row of another shape throws database::RowMappingError with the message the
// stream reports ("Invalid StockMap: <row>" for the stock list, "Invalid json: <row>" for serials).
catalogue::Unit unitFromStockRow(const database::ResultRow& row);
catalogue::ProductBrand brandFromStockRow(const database::ResultRow& row);
products::Product productFromStockRow(const database::ResultRow& row, const std::optional<catalogue::Unit>& unit,
                                      const std::optional<catalogue::ProductBrand>& brand);
// "Product not found" when there is no row.
products::Product productFromCurrentStockRow(const std::optional<database::ResultRow>& row);
ProductStockItem productStockItemFromRow(const database::ResultRow& row);
products::BatchStock batchStockFromRow(const database::ResultRow& row);
products::ProductSerial productSerialFromRow(const database::ResultRow& row);
// None without rows; rows that do not fit are skipped.
std::optional<QList<FifoStockLot>> fifoLotsFromRows(const std::vector<database::ResultRow>& rows);
// From the first row only; none without a row or when it does not fit.
std::optional<BatchPrices> batchPricesFromRows(const std::vector<database::ResultRow>& rows);

}  // namespace stock
