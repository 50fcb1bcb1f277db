#pragma once
// What a label line reads of a product in stock: its current-stock row with its business and
// category names (the entry's state adds the batch, the quantity and the serials).
#include "database/engine/database_client.h"
#include "stock/data/stock_repository.h"

#include <QString>

#include <functional>
#include <optional>

namespace labels {

struct ProductLabelRow {
    QString id;
    QString name;
    QString barcode;
    QString unitName;
    std::optional<QString> strength;
    QString image;
    double netWeight = 0;
    double mrpPrice = 0;
    double vat = 0;
    double currentStock = 0;
    int warrantyDays = 0;
    QString businessName;
    QString categoryName;
};

class LabelProductRepository {
public:
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit LabelProductRepository(database::engine::DatabaseClient& client) : client_(client) {}

    // The product's current-stock row (stock::StockRepository::currentStockQuery) with its
    // business and category names.
    static stock::StockQuery labelProductQuery(const QString& businessId, const QString& productId);
    // Read once on a worker; fails with "Product not found" without a row, and "Invalid data " and
    // the row for a value of the wrong kind.
    [[nodiscard]] database::engine::WatchSubscription readProductLabelRow(
        const QString& businessId, const QString& productId, std::function<void(const ProductLabelRow&)> onData,
        ErrorCallback onError = {}) const;

private:
    database::engine::DatabaseClient& client_;
};

}  // namespace labels
