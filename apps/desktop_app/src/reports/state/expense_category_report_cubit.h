#pragma once
// "expense_category_report": the expenses of a period summed per expense type name, live.
#include "reports/state/report_cubit.h"

namespace reports {

enum class ExpenseCategoryReportStatus { loading, initial };

struct ExpenseCategoryReportState {
    static constexpr ExpenseCategoryReportStatus kLoading = ExpenseCategoryReportStatus::loading;
    static constexpr ExpenseCategoryReportStatus kLoaded = ExpenseCategoryReportStatus::initial;

    ExpenseCategoryReportStatus status = ExpenseCategoryReportStatus::loading;
    QString message;
    uikit::DateRange period = initialReportPeriod(ReportPeriodKind::monthToDate);
    accounts::Business business;
    QList<ExpenseCategoryRow> rows;
    bool operator==(const ExpenseCategoryReportState&) const = default;
};

// The sum of the rows' amounts (0 for none).
double expenseCategoryTotal(const QList<ExpenseCategoryRow>& rows);

class ExpenseCategoryReportCubit : public ReportCubit<ExpenseCategoryReportState> {
    Q_OBJECT
public:
    ExpenseCategoryReportCubit(ReportRepository& reports, accounts::BusinessProfileStore& businesses,
                               const QString& businessId);
    void loadExpenseCategoryReport(const uikit::DateRange& period) { load(period); }

protected:
    // The report shows its rows once the business is in, whatever the query is doing.
    void onBusiness(ExpenseCategoryReportState& state) override { state.status = ExpenseCategoryReportStatus::initial; }
};

}  // namespace reports
