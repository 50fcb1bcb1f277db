#pragma once
// "expense_report": the expenses of a period one by one, live, narrowed on the screen to one
// expense type name.
#include "reports/data/expense_report_queries.h"
#include "reports/state/report_cubit.h"

#include "expenses/data/expense_type_repository.h"

#include <optional>

namespace reports {

enum class ExpenseReportStatus { loading, initial };

// The type picker's first choice: no narrowing.
expenses::ExpenseTypeOption allExpenseTypesOption();

// The rows of every type.
struct ExpenseReportState : ReportState<ExpenseReportStatus::initial, ExpenseReportRow, ReportPeriodKind::monthToDate> {
    QList<expenses::ExpenseTypeOption> expenseTypes;  // the All option, then every type by name
    std::optional<expenses::ExpenseTypeOption> expenseType;
    bool operator==(const ExpenseReportState&) const = default;
};

// The rows of the chosen type's name (all rows without a choice or with the All option).
QList<ExpenseReportRow> expenseReportShownRows(const ExpenseReportState& state);
double expenseReportTotal(const QList<ExpenseReportRow>& rows);

class ExpenseReportCubit : public ReportCubit<ExpenseReportState> {
    Q_OBJECT
public:
    ExpenseReportCubit(const ReportSources& sources, const expenses::ExpenseTypeRepository& types);
    ~ExpenseReportCubit() override;
    void loadExpenseReport(const uikit::DateRange& period) { load(period); }
    // Narrows the rows held; nothing is read again.
    void chooseExpenseType(const expenses::ExpenseTypeOption& type);

private:
    database::engine::WatchSubscription typesWatch_;
    bool typesTaken_ = false;
};

}  // namespace reports
