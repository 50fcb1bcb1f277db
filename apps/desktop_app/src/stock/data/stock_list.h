#pragma once
// The stock list: every product of the business with its stock (the server's summary plus this
// device's stock rows still waiting for upload), its prices and its last stock update; the low
// stock list keeps those at or below their minimum that were ever opened or bought.
#include "database/engine/database_client.h"
#include "database/schema/row_support.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace stock {

struct StockListItem {
    QString productId;
    QString productName;
    QString barcode;
    QString image;
    double salePrice = 0;
    double mrpPrice = 0;
    double purchasePrice = 0;
    double minStockLevel = 0;
    std::optional<QString> categoryName{};
    std::optional<QString> categoriesId{};
    std::optional<QString> brandId{};
    QString unitName;
    QString unitShortName;
    std::optional<qint64> lastStockUpdate{};
    double currentStock = 0;
    double currentStockValue = 0;
    double totalSalesQty = 0;
    bool operator==(const StockListItem&) const = default;
};

StockListItem stockListItemFromRow(const database::ResultRow& row);

struct StockListQuery {
    QString sql;
    QVariantList params;
};
// Lowest stock first. Binds the business id.
StockListQuery lowStockItemsQuery(const QString& businessId, bool lowStockOnly, bool nonZeroStockOnly);

class StockListRepository {
public:
    using ItemsCallback = std::function<void(const QList<StockListItem>&)>;
    explicit StockListRepository(database::engine::DatabaseClient& client) : client_(client) {}
    // Re-run when products, the stock summary or vouchers change.
    [[nodiscard]] database::engine::WatchSubscription watchLowStockItems(
        const QString& businessId, ItemsCallback onData, bool lowStockOnly = false, bool nonZeroStockOnly = true,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;

private:
    database::engine::DatabaseClient& client_;
};

}  // namespace stock
