#pragma once
// The stock list: every product of the business with its stock (the server's summary plus this
// device's stock rows still waiting for upload), its prices and its last stock update; the low
// stock list keeps those at or below their minimum that were ever opened or bought.
#include "database/engine/database_client.h"
#include "database/engine/paged_query.h"
#include "database/schema/row_support.h"

#include <QList>
#include <QMetaType>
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
// Lowest stock first. Binds the business id (and the row limit, when given).
StockListQuery lowStockItemsQuery(const QString& businessId, bool lowStockOnly, bool nonZeroStockOnly,
                                  std::optional<int> limit = std::nullopt);

// The stock list's search and filters, all in SQL: the lower-cased name or barcode holds the
// lower-cased text; in stock (above 0) or out of stock (not above 0); one category, one brand
// (empty: any).
enum class StockLevelFilter { all, inStock, outOfStock };
struct StockListFilter {
    QString search{};
    StockLevelFilter level = StockLevelFilter::all;
    QString categoryId{};
    QString brandId{};
    bool operator==(const StockListFilter&) const = default;
};
// The rows of `lowStockItemsQuery` that pass the filter, read in pages, lowest stock first, then
// as stored; the list's key (the product id) comes first.
database::engine::PagedQuerySpec stockListPageQuery(const QString& businessId, bool lowStockOnly,
                                                    bool nonZeroStockOnly, const StockListFilter& filter);
// A page of `stockListPageQuery` as items.
QList<StockListItem> stockListItemsOfPage(const database::engine::QueryResult& page);

class StockListRepository {
public:
    using ItemsCallback = std::function<void(const QList<StockListItem>&)>;
    explicit StockListRepository(database::engine::DatabaseClient& client) : client_(client) {}
    database::engine::DatabaseClient& client() const { return client_; }
    // Re-run when products, the stock summary or vouchers change. With a limit, only the first rows.
    [[nodiscard]] database::engine::WatchSubscription watchLowStockItems(
        const QString& businessId, ItemsCallback onData, bool lowStockOnly = false, bool nonZeroStockOnly = true,
        database::engine::DatabaseClient::ErrorCallback onError = {}, std::optional<int> limit = std::nullopt) const;

private:
    database::engine::DatabaseClient& client_;
};

}  // namespace stock

// A list row carries its item (the windowed list keeps it as a value of the row).
Q_DECLARE_METATYPE(stock::StockListItem)
