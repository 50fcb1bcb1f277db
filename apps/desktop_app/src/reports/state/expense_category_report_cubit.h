#pragma once
// "expense_category_report": the expenses of a period summed per expense type name, live.
#include "reports/state/report_cubit.h"

namespace reports {

enum class ExpenseCategoryReportStatus { loading, initial };

using ExpenseCategoryReportState =
    ReportState<ExpenseCategoryReportStatus::initial, ExpenseCategoryRow, ReportPeriodKind::monthToDate>;

// The sum of the rows' amounts (0 for none).
double expenseCategoryTotal(const QList<ExpenseCategoryRow>& rows);

class ExpenseCategoryReportCubit : public ReportCubit<ExpenseCategoryReportState> {
    Q_OBJECT
public:
    ExpenseCategoryReportCubit(const ReportSources& sources);
    void loadExpenseCategoryReport(const uikit::DateRange& period) { load(period); }

protected:
    // The report shows its rows once the business is in, whatever the query is doing.
    void onBusiness(ExpenseCategoryReportState& state) override { state.status = ExpenseCategoryReportStatus::initial; }
};

}  // namespace reports
