#pragma once
// The dashboard's stock figures of one business: the FIFO stock total (quantity and value of the
// purchase layers not yet used up by sales, purchase returns and damages) and the batches that
// expire in the next days. Each is one query with every value bound.
#include "database/engine/database_client.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>

namespace dashboard {

struct StockSummaryTotals {
    double currentStock = 0.0;
    double currentStockValue = 0.0;
    friend bool operator==(const StockSummaryTotals&, const StockSummaryTotals&) = default;
};

struct ExpiringBatch {
    QString productName;
    QString categories;  // the category's name
    QString unitName;
    QString batchNo;
    qint64 expDate = 0;  // milliseconds since the epoch
    // Keys "product_name", "categories", "unit_name", "batch_no", "exp_date".
    QJsonObject toJson() const;
    friend bool operator==(const ExpiringBatch&, const ExpiringBatch&) = default;
};

struct StockTotalsQuery {
    QString sql;
    QVariantList params;
};

// Layers in: opening entries (at the product's purchase price), purchase lines and sale return
// lines, per product and unit, oldest first (then cheapest); out: sale lines, damages and
// purchase return lines. One row "current_stock", "current_stock_value".
StockTotalsQuery stockSummaryTotalsSql(const QString& businessId);
StockSummaryTotals stockSummaryTotalsFromRows(const database::engine::QueryResult& rows);

// Midnight (UTC) of the day of `nowMs`.
qint64 utcDayStart(qint64 nowMs);
inline constexpr int kDefaultExpiryDays = 30;
// The batches of purchase lines and opening entries whose expiry lies from midnight (UTC) of the
// day of `nowMs` to midnight `days` later, both included, of products that have a stock row;
// each (product, batch, expiry) once, soonest first.
StockTotalsQuery expiringBatchesSql(const QString& businessId, int days, qint64 nowMs);
// A text that is absent reads as empty; an expiry that is not a number fails with "Invalid data ".
QList<ExpiringBatch> expiringBatchesFromRows(const database::engine::QueryResult& rows);

}  // namespace dashboard
