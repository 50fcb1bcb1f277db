#include "dashboard/data/sales_purchase_graph.h"

#include "database/engine/query_rows.h"
#include "database/schema/labelled_row.h"

#include <QDateTime>
#include <QStringList>

namespace dashboard {
namespace {

// The rows are read by their date index over the buckets' span widened by this much on each side:
// the span's ends are local midnights turned back into UTC, which a change of summer time can move
// by an hour. Which bucket a row belongs to is decided by its own local date alone.
constexpr qint64 kSpanMarginMs = 2 * 3'600'000;

// The parameters every statement shares, in this order: ?1 the business, ?2 the start, ?3 the end
// (which the hour statement does not read), ?4 "sale", ?5 "purchase", ?6 the span's margin.
QVariantList commonParams(const QString& businessId, qint64 startMs, qint64 endMs) {
    return {businessId, startMs, endMs, QStringLiteral("sale"), QStringLiteral("purchase"), kSpanMarginMs};
}

// A row's moment as local time, for the date functions.
const QString kLocal = QStringLiteral("t.\"transaction_date\" / 1000, 'unixepoch', 'localtime'");

// A local date (or date-time text) as milliseconds since the epoch.
QString utcMs(const QString& localDate) {
    return QStringLiteral("CAST(strftime('%s', %1, 'utc') AS INTEGER) * 1000").arg(localDate);
}

// The business's sale and purchase rows inside the bounds' span, each with its bucket and its
// two amounts. "+" on the business and the type keeps them off the index: the date index reads
// only the span, where the business's indexes would read its whole history.
QString movedRows(const QString& bucket, const QString& extra = QString()) {
    return QStringLiteral(
               "SELECT %1 AS bucket, "
               "CASE WHEN tt.\"content_key\" = ?4 THEN COALESCE(t.\"cash\", 0) - COALESCE(t.\"advance_receive\", 0) "
               "+ COALESCE(t.\"receivable\", 0) ELSE 0 END AS sales, "
               "CASE WHEN tt.\"content_key\" = ?5 THEN COALESCE(t.\"cash\", 0) - COALESCE(t.\"advance_pay\", 0) "
               "+ COALESCE(t.\"payable\", 0) ELSE 0 END AS purchase "
               "FROM \"transaction\" t INNER JOIN \"transaction_type\" tt ON tt.\"id\" = +t.\"transaction_type_id\" "
               "WHERE t.\"transaction_date\" >= (SELECT lo FROM bounds) AND t.\"transaction_date\" < (SELECT hi FROM "
               "bounds) "
               "AND +t.\"business_id\" = ?1 AND tt.\"content_key\" IN (?4, ?5)%2")
        .arg(bucket, extra);
}

// The buckets (columns bucket, label, in order) with their sums; a bucket without rows gives 0.
QString pointsOf(const QString& ctes, const QString& moved) {
    return QStringLiteral(
               "WITH RECURSIVE %1, moved AS (%2), "
               "sums AS (SELECT bucket, SUM(sales) AS total_sales, SUM(purchase) AS total_purchase FROM moved "
               "GROUP BY bucket) "
               "SELECT b.label AS transaction_day, COALESCE(s.total_sales, 0) AS total_sales, "
               "COALESCE(s.total_purchase, 0) AS total_purchase "
               "FROM buckets b LEFT JOIN sums s ON s.bucket = b.bucket ORDER BY b.bucket")
        .arg(ctes, moved);
}

// The local dates from the start's to the end's, both included: a day is added while the date is
// not after the local date a day before the end.
const QString kDates = QStringLiteral(
    "dates(date) AS (SELECT date(?2 / 1000, 'unixepoch', 'localtime') "
    "UNION ALL SELECT date(date, '+1 day') FROM dates "
    "WHERE date <= date((?3 - 86400000) / 1000, 'unixepoch', 'localtime'))");

// Day-month-year with dashes.
QString dayLabel(const QString& date) { return QStringLiteral("strftime('%d-%m-%Y', %1)").arg(date); }

QString bounds(const QString& first, const QString& afterLast) {
    return QStringLiteral("bounds(lo, hi) AS (SELECT %1 - ?6, %2 + ?6 FROM buckets)")
        .arg(utcMs(first), utcMs(afterLast));
}

}  // namespace

SalesPurchaseGraphBucket salesPurchaseGraphBucketFor(qint64 startMs, qint64 endMs) {
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(startMs);
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(endMs);
    if (start.date() == end.date()) return SalesPurchaseGraphBucket::fourHours;
    const qint64 days = (endMs - startMs) / kDayMs;  // whole days, toward zero
    if (days >= 31) return SalesPurchaseGraphBucket::months;
    if (days < 8) return SalesPurchaseGraphBucket::days;
    return SalesPurchaseGraphBucket::weeks;
}

DashboardFigureQuery salesPurchaseGraphByHourSql(const QString& businessId, qint64 startMs) {
    // (The label's format is joined in, not given to arg(), which would read "%02" as a marker.)
    const QString ctes =
        QStringLiteral(
            "hours(hour) AS (SELECT 0 UNION ALL SELECT hour + 4 FROM hours WHERE hour + 4 < 24), "
            "day(date) AS (SELECT date(?2 / 1000, 'unixepoch', 'localtime')), "
            "bounds(lo, hi) AS (SELECT %1 - ?6, %2 + ?6 FROM day), ")
            .arg(utcMs(QStringLiteral("date")), utcMs(QStringLiteral("date(date, '+1 day')"))) +
        QStringLiteral(
            "buckets(bucket, label) AS (SELECT hour, printf('%02d:00 - %02d:00', hour, hour + 4) FROM hours)");
    const QString moved = movedRows(QStringLiteral("CAST(strftime('%H', %1) AS INTEGER) / 4 * 4").arg(kLocal),
                                    QStringLiteral(" AND date(%1) = (SELECT date FROM day)").arg(kLocal));
    return {pointsOf(ctes, moved), commonParams(businessId, startMs, startMs)};
}

DashboardFigureQuery salesPurchaseGraphByDaySql(const QString& businessId, qint64 startMs, qint64 endMs) {
    const QString ctes = kDates +
                         QStringLiteral(", buckets(bucket, label) AS (SELECT date, %1 FROM dates), ")
                             .arg(dayLabel(QStringLiteral("date"))) +
                         bounds(QStringLiteral("MIN(bucket)"), QStringLiteral("date(MAX(bucket), '+1 day')"));
    return {pointsOf(ctes, movedRows(QStringLiteral("date(%1)").arg(kLocal))),
            commonParams(businessId, startMs, endMs)};
}

DashboardFigureQuery salesPurchaseGraphByWeekSql(const QString& businessId, qint64 startMs, qint64 endMs) {
    // A week runs from the Monday on or before a date to the Sunday after that Monday.
    const QString ctes =
        kDates +
        QStringLiteral(
            ", weeks(week_start) AS (SELECT DISTINCT date(date, '-6 days', 'weekday 1') FROM dates), "
            "buckets(bucket, label) AS (SELECT week_start, %1 || ?7 || %2 FROM weeks), ")
            .arg(dayLabel(QStringLiteral("week_start")), dayLabel(QStringLiteral("date(week_start, '+6 days')"))) +
        bounds(QStringLiteral("MIN(bucket)"), QStringLiteral("date(MAX(bucket), '+7 days')"));
    QVariantList params = commonParams(businessId, startMs, endMs);
    params << QStringLiteral(" to ");
    return {pointsOf(ctes, movedRows(QStringLiteral("date(%1, '-6 days', 'weekday 1')").arg(kLocal))), params};
}

DashboardFigureQuery salesPurchaseGraphByMonthSql(const QString& businessId, qint64 startMs, qint64 endMs) {
    // The English month names are ?7 to ?18.
    QStringList names;
    for (int m = 1; m <= 12; ++m) names << QStringLiteral("WHEN %1 THEN ?%2").arg(m).arg(m + 6);
    const QString ctes =
        kDates +
        QStringLiteral(
            ", months(month_key) AS (SELECT DISTINCT strftime('%Y-%m', date) FROM dates), "
            "buckets(bucket, label) AS (SELECT month_key, "
            "(CASE CAST(substr(month_key, 6, 2) AS INTEGER) %1 END) || ' ' || substr(month_key, 1, 4) FROM months), ")
            .arg(names.join(QLatin1Char(' '))) +
        bounds(QStringLiteral("MIN(bucket) || '-01'"), QStringLiteral("date(MAX(bucket) || '-01', '+1 month')"));
    QVariantList params = commonParams(businessId, startMs, endMs);
    for (const char* name : {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                             "October", "November", "December"})
        params << QString::fromLatin1(name);
    return {pointsOf(ctes, movedRows(QStringLiteral("strftime('%Y-%m', %1)").arg(kLocal))), params};
}

DashboardFigureQuery salesPurchaseGraphSql(const QString& businessId, qint64 startMs, qint64 endMs) {
    switch (salesPurchaseGraphBucketFor(startMs, endMs)) {
        case SalesPurchaseGraphBucket::fourHours:
            return salesPurchaseGraphByHourSql(businessId, startMs);
        case SalesPurchaseGraphBucket::days:
            return salesPurchaseGraphByDaySql(businessId, startMs, endMs);
        case SalesPurchaseGraphBucket::weeks:
            return salesPurchaseGraphByWeekSql(businessId, startMs, endMs);
        case SalesPurchaseGraphBucket::months:
            break;
    }
    return salesPurchaseGraphByMonthSql(businessId, startMs, endMs);
}

QList<SalesPurchaseGraphPoint> salesPurchaseGraphFromRows(const database::engine::QueryResult& rows) {
    QList<SalesPurchaseGraphPoint> points;
    for (const database::ResultRow& row : database::engine::toResultRows(rows)) {
        const database::LabelledRow r(row, QStringLiteral("Invalid data: "));
        points.append(
            {r.requiredNumber("total_sales"), r.requiredNumber("total_purchase"), r.requiredText("transaction_day")});
    }
    return points;
}

}  // namespace dashboard
