#pragma once
// "/profit_loss": the statement of a period (sales less returns and shop-borne charges, the cost
// of the goods sold, other income and expenses by type), read once per load.
#include "reports/data/profit_loss_queries.h"
#include "reports/state/report_cubit.h"

namespace reports {

enum class ProfitAndLossStatus { initial, loading, success };

using ProfitAndLossState = ReportState<ProfitAndLossStatus::success, ProfitAndLossRow, ReportPeriodKind::today>;

// The statement's figures, the same for the screen and the PDF; nothing is rounded here.
QList<ProfitAndLossRow> incomeLines(const QList<ProfitAndLossRow>& rows);
QList<ProfitAndLossRow> notIncomeLines(const QList<ProfitAndLossRow>& rows);
QList<ProfitAndLossRow> additionalChargeLines(const QList<ProfitAndLossRow>& rows);
QList<ProfitAndLossRow> costOfSalesLines(const QList<ProfitAndLossRow>& rows);
QList<ProfitAndLossRow> otherIncomeLines(const QList<ProfitAndLossRow>& rows);
QList<ProfitAndLossRow> expenseLines(const QList<ProfitAndLossRow>& rows);
double sumOfAmounts(const QList<ProfitAndLossRow>& lines);
// Income − (returns + shop-borne charges).
double totalSalesOf(const QList<ProfitAndLossRow>& rows);
// Total sales − cost of sales + other income.
double grossProfitOf(const QList<ProfitAndLossRow>& rows);
// Gross profit − expenses.
double netProfitOf(const QList<ProfitAndLossRow>& rows);
// The label of a line: the one text the query set.
QString profitAndLossLabelOf(const ProfitAndLossRow& row);

class ProfitAndLossCubit : public ReportCubit<ProfitAndLossState> {
    Q_OBJECT
public:
    ProfitAndLossCubit(const ReportSources& sources);
    void loadProfitAndLoss(const uikit::DateRange& period) { load(period); }
};

}  // namespace reports
