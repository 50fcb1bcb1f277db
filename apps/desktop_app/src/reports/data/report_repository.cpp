/*
 * Turns a period into the bounds a query binds, and result cells into plain report rows. A watch
 * pairs a query's text, values and tables with a mapper, which copies the cells out of each
 * ResultRow before the callback gets the rows.
 */
#include "reports/data/report_repository.h"

namespace reports {

PeriodBounds periodBounds(const uikit::DateRange& period) {
    return {period.from.toMSecsSinceEpoch(), period.to.toMSecsSinceEpoch()};
}

// The row holds only a reference to the result, so it must not outlive the result being mapped.
QVariant ResultRow::value(const QString& column) const { return result_.value(row_, column); }

QString ResultRow::text(const QString& column) const {
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

double ResultRow::real(const QString& column) const {
    const QVariant v = value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

qint64 ResultRow::integer(const QString& column) const {
    const QVariant v = value(column);
    return v.isNull() ? 0 : v.toLongLong();
}

ReportRepository::ReportRepository(database::engine::DatabaseClient& database) : database_(database) {}

database::engine::PagedQuery ReportRepository::pagedRows(database::engine::PagedQuerySpec spec) const {
    return database::engine::PagedQuery(database_, std::move(spec));
}

// The end comes before the start in the parameters, yet the values bind start first to match the
// placeholders. Both are qint64, so swapped arguments still compile and then match no expense
// unless the bounds are equal.
ReportQuery ReportRepository::expenseCategoryQuery(qint64 end, qint64 start, const QString& businessId) {
    // Grouped by the type's name, not its id: two types of one name make one row.
    return ReportQuery{QStringLiteral("SELECT et.name AS name, SUM(e.amount) AS amount "
                                      "FROM expenses e JOIN expense_types et ON et.id = e.expense_type_id "
                                      "WHERE e.date >= ? AND e.date <= ? AND e.business_id = ? "
                                      "GROUP BY et.name"),
                       {start, end, businessId},
                       {QStringLiteral("expenses"), QStringLiteral("expense_types")}};
}

database::engine::WatchSubscription ReportRepository::watchExpenseCategoryRows(
    qint64 end, qint64 start, const QString& businessId, RowsCallback<ExpenseCategoryRow> onRows,
    ErrorCallback onError) {
    // Both tables are declared, so renaming an expense type re-runs the query just as a changed
    // expense does.
    return watchRows<ExpenseCategoryRow>(
        expenseCategoryQuery(end, start, businessId),
        [](const ResultRow& r) { return ExpenseCategoryRow{r.text(QStringLiteral("name")), r.real(QStringLiteral("amount"))}; },
        std::move(onRows), std::move(onError));
}

}  // namespace reports
