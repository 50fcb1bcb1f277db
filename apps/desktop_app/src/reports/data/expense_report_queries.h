#pragma once
// "expense_report": the expenses of a period one by one, oldest first, with their type's name.
#include "reports/data/report_repository.h"

namespace reports {

struct ExpenseReportRow {
    QString id;
    qint64 date = 0;
    double amount = 0;
    QString note;  // "" for none
    QString expenseType;
    bool operator==(const ExpenseReportRow&) const = default;
};

// The business's expenses dated from startMs to endMs (both included) whose type row exists,
// by date. Re-run after every commit to "expenses" or "expense_types".
ReportQuery expenseReportQuery(qint64 endMs, qint64 startMs, const QString& businessId);
[[nodiscard]] database::engine::WatchSubscription watchExpenseReportRows(
    ReportRepository& reports, qint64 endMs, qint64 startMs, const QString& businessId,
    ReportRepository::RowsCallback<ExpenseReportRow> onRows, ReportRepository::ErrorCallback onError = {});

}  // namespace reports
