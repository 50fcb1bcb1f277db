/*
 * Picks the lines of a profit and loss statement out of one flat list of rows and adds them up in
 * stages, each total built on the one before it. A row belongs to a kind of line when that kind's
 * optional text is set, so the selectors differ only in the field they test. The figures are pure
 * functions of the rows, and the cubit itself only hands its period query to ReportCubit, which
 * starts the first load at once.
 */
#include "reports/state/profit_and_loss_cubit.h"

namespace reports {

namespace {

// The test is whether the optional holds a value, so a row whose text is set but empty still
// counts.
QList<ProfitAndLossRow> profitAndLossLinesWhere(const QList<ProfitAndLossRow>& rows,
                                                std::optional<QString> ProfitAndLossRow::*column) {
    return rowsWhere(rows, [column](const ProfitAndLossRow& row) { return bool(row.*column); });
}

}  // namespace

QList<ProfitAndLossRow> incomeLines(const QList<ProfitAndLossRow>& rows) {
    return profitAndLossLinesWhere(rows, &ProfitAndLossRow::income);
}
QList<ProfitAndLossRow> notIncomeLines(const QList<ProfitAndLossRow>& rows) {
    return profitAndLossLinesWhere(rows, &ProfitAndLossRow::notIncome);
}
QList<ProfitAndLossRow> additionalChargeLines(const QList<ProfitAndLossRow>& rows) {
    return profitAndLossLinesWhere(rows, &ProfitAndLossRow::additionalCharges);
}
QList<ProfitAndLossRow> costOfSalesLines(const QList<ProfitAndLossRow>& rows) {
    return profitAndLossLinesWhere(rows, &ProfitAndLossRow::costOfSales);
}
QList<ProfitAndLossRow> otherIncomeLines(const QList<ProfitAndLossRow>& rows) {
    return profitAndLossLinesWhere(rows, &ProfitAndLossRow::otherIncome);
}
QList<ProfitAndLossRow> expenseLines(const QList<ProfitAndLossRow>& rows) {
    return profitAndLossLinesWhere(rows, &ProfitAndLossRow::expense);
}

double sumOfAmounts(const QList<ProfitAndLossRow>& lines) {
    // An empty list adds up to 0, so a kind with no lines leaves the totals below unchanged.
    double sum = 0.0;
    for (const ProfitAndLossRow& line : lines) sum += line.amount;
    return sum;
}

double totalSalesOf(const QList<ProfitAndLossRow>& rows) {
    // Income 1000, returns 100 and charges 50 give 1000 - (100 + 50) = 850.
    return sumOfAmounts(incomeLines(rows)) - (sumOfAmounts(notIncomeLines(rows)) + sumOfAmounts(additionalChargeLines(rows)));
}

double grossProfitOf(const QList<ProfitAndLossRow>& rows) {
    // Total sales 850, cost of sales 500 and other income 20 give 370.
    return totalSalesOf(rows) - sumOfAmounts(costOfSalesLines(rows)) + sumOfAmounts(otherIncomeLines(rows));
}

// Gross profit 370 less expenses of 120 gives 250; a negative result is a loss.
double netProfitOf(const QList<ProfitAndLossRow>& rows) { return grossProfitOf(rows) - sumOfAmounts(expenseLines(rows)); }

QString profitAndLossLabelOf(const ProfitAndLossRow& row) {
    // The first set text in this order wins; a row with none set gets an empty label.
    for (const std::optional<QString>* text : {&row.income, &row.additionalCharges, &row.otherIncome, &row.notIncome,
                                               &row.costOfSales, &row.expense})
        if (*text) return **text;
    return QString();
}

ProfitAndLossCubit::ProfitAndLossCubit(const ReportSources& sources)
    : ReportCubit(sources, periodWatch(sources, &watchProfitAndLossRows)) {}

}  // namespace reports
