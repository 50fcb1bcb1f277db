#pragma once
// The stock ledger of the stock-taking grid: every product of the business, one row per batch
// number it holds stock under (the stock without batch first), with the stock its vouchers give.
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/schema/row_support.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace stock {

struct StockLedgerRow {
    QString productId;
    QString productName;
    bool isBatchWise = false;
    double purchasePrice = 0;
    QString unitId;
    QString unitName;
    QString unitShortName;
    std::optional<QString> batchNo{};  // none: stock without batch
    double currentStock = 0;
    std::optional<QString> brandId{};
    bool operator==(const StockLedgerRow&) const = default;
};

// "p1::" for the stock without batch, "p1::B-7" for batch B-7.
QString stockLedgerRowKey(const StockLedgerRow& row);

struct StockLedgerQuery {
    QString sql;
    QVariantList params;
};
// Ordered by product name, then batch number (none first). Binds the business id.
StockLedgerQuery bulkAdjustmentLedgerSql(const QString& businessId);
StockLedgerRow stockLedgerRowFromRow(const database::ResultRow& row);

class StockLedgerRepository {
public:
    using RowsCallback = std::function<void(const QList<StockLedgerRow>&)>;
    explicit StockLedgerRepository(database::engine::DatabaseClient& client) : client_(client) {}
    // Re-run when products or vouchers change.
    [[nodiscard]] database::engine::WatchSubscription bulkAdjustmentLedgerQuery(
        const QString& businessId, RowsCallback onData,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;

private:
    database::engine::DatabaseClient& client_;
};

}  // namespace stock
