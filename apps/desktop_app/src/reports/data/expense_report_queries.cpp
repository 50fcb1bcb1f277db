/*
 * Reads the expenses of a period joined to the name of their type and maps them to rows by column
 * name.
 */
#include "reports/data/expense_report_queries.h"

#include "reports/data/report_rows.h"

namespace reports {

// The plain "?" marks bind by position, so the values must stay in the order start, end, business,
// although the signature begins with the end. An expense whose type row is gone is dropped by the
// inner join. Both tables are listed so that renaming a type also refreshes the report.
ReportQuery expenseReportQuery(qint64 endMs, qint64 startMs, const QString& businessId) {
    return ReportQuery{QStringLiteral("SELECT e.id AS id, e.date AS date, e.amount AS amount, e.note AS note, "
                                      "et.name AS expense_type "
                                      "FROM expenses e JOIN expense_types et ON et.id = e.expense_type_id "
                                      "WHERE e.date >= ? AND e.date <= ? AND e.business_id = ? "
                                      "ORDER BY e.date ASC"),
                       {startMs, endMs, businessId},
                       {QStringLiteral("expenses"), QStringLiteral("expense_types")}};
}

database::engine::WatchSubscription watchExpenseReportRows(ReportRepository& reports, qint64 endMs, qint64 startMs,
                                                           const QString& businessId,
                                                           ReportRepository::RowsCallback<ExpenseReportRow> onRows,
                                                           ReportRepository::ErrorCallback onError) {
    return reports.watchRows<ExpenseReportRow>(
        expenseReportQuery(endMs, startMs, businessId),
        columnsReader<ExpenseReportRow>("id", "date", "amount", "note", "expense_type"),
        std::move(onRows), std::move(onError));
}

}  // namespace reports
