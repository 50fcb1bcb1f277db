#pragma once
// The dashboard's sales and purchases graph of one business: the period cut into 4-hour slots of
// its day, days, Monday-to-Sunday weeks or calendar months (by its length), one point per bucket
// in time order, also for a bucket without transactions. Every bucket is of local time.
#include "dashboard/data/dashboard_figures.h"

#include <QList>

namespace dashboard {

enum class SalesPurchaseGraphBucket { fourHours, days, weeks, months };

// Both ends on one local date: 4-hour slots; else by the whole days between them: under 8 days,
// 8 to 30 weeks, 31 or more months.
SalesPurchaseGraphBucket salesPurchaseGraphBucketFor(qint64 startMs, qint64 endMs);

// The four statements. Each sums, per bucket, the sales ("sale": cash less advance received plus
// receivable) and the purchases ("purchase": cash less advance paid plus payable) of the business;
// an absent amount counts as 0. A week or a month counts all its days, also those outside the
// period. Columns "transaction_day", "total_sales", "total_purchase".
DashboardFigureQuery salesPurchaseGraphByHourSql(const QString& businessId, qint64 startMs);
DashboardFigureQuery salesPurchaseGraphByDaySql(const QString& businessId, qint64 startMs, qint64 endMs);
DashboardFigureQuery salesPurchaseGraphByWeekSql(const QString& businessId, qint64 startMs, qint64 endMs);
DashboardFigureQuery salesPurchaseGraphByMonthSql(const QString& businessId, qint64 startMs, qint64 endMs);

// The statement of the bucket the period takes.
DashboardFigureQuery salesPurchaseGraphSql(const QString& businessId, qint64 startMs, qint64 endMs);

// Totals must be numbers and the label a text, else "Invalid data: " and the row.
QList<SalesPurchaseGraphPoint> salesPurchaseGraphFromRows(const database::engine::QueryResult& rows);

}  // namespace dashboard
