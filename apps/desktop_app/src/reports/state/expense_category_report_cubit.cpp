/*
 * Feeds the period's expense sums per type to the base cubit and adds them up for the report's
 * total.
 */
#include "reports/state/expense_category_report_cubit.h"

namespace reports {

double expenseCategoryTotal(const QList<ExpenseCategoryRow>& rows) {
    double total = 0;
    for (const ExpenseCategoryRow& row : rows) total += row.amount;
    return total;
}

ExpenseCategoryReportCubit::ExpenseCategoryReportCubit(const ReportSources& sources)
    : ReportCubit(sources, [&reports = sources.reports, businessId = sources.businessId](
                               const PeriodBounds& bounds, const ExpenseCategoryReportState&, auto deliver) {
          // The period's end goes before its start, so keep this order when changing the call.
          return reports.watchExpenseCategoryRows(bounds.end, bounds.start, businessId, std::move(deliver));
      }) {}

}  // namespace reports
