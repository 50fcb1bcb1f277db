#pragma once
// "daily_transaction_report": every voucher, cash movement and fund transfer of a period in one
// list by date, with the money that came in and went out.
#include "database/engine/paged_query.h"
#include "reports/data/report_repository.h"

#include <functional>

namespace reports {

struct DailyTransactionRow {
    QString id;
    qint64 date = 0;
    QString transaction;
    QString partyName;
    double amount = 0;
    double moneyIn = 0;
    double moneyOut = 0;
    bool operator==(const DailyTransactionRow&) const = default;
};
DailyTransactionRow readDailyTransactionRow(const ResultRow& row);

// The business's vouchers of [start, end] (both included), one line per money row that references
// a voucher, its paid value in or out by the row's type; fund transfers carry their amount on both
// sides. Ordered by date, then id (then the money row's). It answers once per subscription.
ReportQuery dailyTransactionQuery(qint64 end, qint64 start, const QString& businessId);
[[nodiscard]] database::engine::WatchSubscription watchDailyTransactionRows(
    ReportRepository& reports, qint64 end, qint64 start, const QString& businessId,
    ReportRepository::RowsCallback<DailyTransactionRow> onRows, ReportRepository::ErrorCallback onError = {});

// The same rows in pages (a year holds 200,000 of them), and their count.
database::engine::PagedQuerySpec dailyTransactionPages(qint64 end, qint64 start, const QString& businessId);
QList<DailyTransactionRow> dailyTransactionRowsOf(const database::engine::QueryResult& page);
// The first `limit` rows, and the count of every row, each read once.
[[nodiscard]] database::engine::WatchSubscription watchDailyTransactionFirstRows(
    ReportRepository& reports, qint64 end, qint64 start, const QString& businessId, int limit,
    ReportRepository::RowsCallback<DailyTransactionRow> onRows, ReportRepository::ErrorCallback onError = {});
[[nodiscard]] database::engine::WatchSubscription readDailyTransactionCount(
    ReportRepository& reports, qint64 end, qint64 start, const QString& businessId,
    std::function<void(const int&)> onCount, ReportRepository::ErrorCallback onError = {});

}  // namespace reports
