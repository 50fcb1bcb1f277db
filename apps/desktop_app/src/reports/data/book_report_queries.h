#pragma once
// "book_report": the Cash Book (the money of the shop's cash pay mode) and the Day Book (all
// business of every pay mode) over a period: an opening row, the period's vouchers and fund
// transfers, each with its money in and out and the running balance.
#include "database/engine/paged_query.h"
#include "reports/data/report_repository.h"

#include <functional>

namespace reports {

struct DayAndCashBookRow {
    QString transactionId;
    qint64 transactionDate = 0;
    QString name;
    double runningBalance = 0;
    double cashIn = 0;
    double cashOut = 0;
    // The voucher row's kind (its transaction type's content key; `transactionId` is the voucher's
    // id); empty for the opening row and the transfers.
    QString voucherKind;
    bool operator==(const DayAndCashBookRow&) const = default;
};
// A row with a null name or amount cannot be read: std::runtime_error "Invalid data ...".
DayAndCashBookRow readDayAndCashBookRow(const ResultRow& row);

// The book of [fromMs, toMs] (both included) for the business. The Cash Book reads the vouchers
// paid through the built-in cash pay mode (the global one keyed "cash") with a cash amount and the
// transfers into or out of it; its opening adds the transfers into cash pay modes before the
// period and takes away those out of them. The Day Book reads every voucher at its full value and
// both legs of every transfer; its opening leaves transfers out (between the shop's own pay modes
// they cancel). Rows are ordered by date, the opening row (dated 0) first; rows of one date by
// vouchers before transfers, then by id (and a transfer's leg, and name). It answers once per
// subscription.
ReportQuery dayAndCashBookQuery(qint64 toMs, bool isDayBook, qint64 fromMs, const QString& businessId);
[[nodiscard]] database::engine::WatchSubscription watchDayAndCashBookRows(
    ReportRepository& reports, qint64 toMs, bool isDayBook, qint64 fromMs, const QString& businessId,
    ReportRepository::RowsCallback<DayAndCashBookRow> onRows, ReportRepository::ErrorCallback onError = {});

// The number of the book's rows (the opening among them) and the sum of its rows after the opening:
// the closing balance is the opening's (the first row's balance) plus that sum.
struct DayAndCashBookTotals {
    int rows = 0;
    double periodSum = 0;
    bool operator==(const DayAndCashBookTotals&) const = default;
};

// The same rows in pages (a year's Day Book holds 190,000 of them), each page's running balance
// from the sum of the rows before it, and as the pages' count one row of the totals (the number of
// rows first). A transfer's two Day Book rows stand out before in.
database::engine::PagedQuerySpec dayAndCashBookPages(qint64 toMs, bool isDayBook, qint64 fromMs,
                                                     const QString& businessId);
QList<DayAndCashBookRow> dayAndCashBookRowsOf(const database::engine::QueryResult& page);
DayAndCashBookTotals dayAndCashBookTotalsOf(const database::engine::QueryResult& totals);
// The first `limit` rows, and the totals of every row, each read once.
[[nodiscard]] database::engine::WatchSubscription watchDayAndCashBookFirstRows(
    ReportRepository& reports, qint64 toMs, bool isDayBook, qint64 fromMs, const QString& businessId, int limit,
    ReportRepository::RowsCallback<DayAndCashBookRow> onRows, ReportRepository::ErrorCallback onError = {});
[[nodiscard]] database::engine::WatchSubscription readDayAndCashBookTotals(
    ReportRepository& reports, qint64 toMs, bool isDayBook, qint64 fromMs, const QString& businessId,
    std::function<void(const DayAndCashBookTotals&)> onTotals, ReportRepository::ErrorCallback onError = {});

// The running balance of the last row (0 for none).
double dayAndCashBookClosingBalance(const QList<DayAndCashBookRow>& rows);

}  // namespace reports
