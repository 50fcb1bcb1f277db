#pragma once
// "daily_transaction_report": every voucher, cash movement and fund transfer of a period in one
// list by date, with the money that came in and went out.
#include "reports/data/report_repository.h"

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
// sides. Ordered by date, then id. It answers once per subscription.
ReportQuery dailyTransactionQuery(qint64 end, qint64 start, const QString& businessId);
[[nodiscard]] database::engine::WatchSubscription watchDailyTransactionRows(
    ReportRepository& reports, qint64 end, qint64 start, const QString& businessId,
    ReportRepository::RowsCallback<DailyTransactionRow> onRows, ReportRepository::ErrorCallback onError = {});

}  // namespace reports
