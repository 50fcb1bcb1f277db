/*
 * Lists a period's expenses and narrows them to one expense type in memory. The rows come through
 * the base cubit, while the type list is read separately and taken once. Choosing a type only
 * changes the state; the shown rows and their total are then worked out from the rows already
 * held.
 */
#include "reports/state/expense_report_cubit.h"

namespace reports {

// Stands for no narrowing; it is recognised by its id, not by its name.
expenses::ExpenseTypeOption allExpenseTypesOption() {
    expenses::ExpenseTypeOption all;
    all.id = QStringLiteral("all");
    all.name = QStringLiteral("All");
    all.isGlobal = true;
    return all;
}

QList<ExpenseReportRow> expenseReportShownRows(const ExpenseReportState& state) {
    // No type chosen and the "all" option both give every row.
    if (!state.expenseType || state.expenseType->id == allExpenseTypesOption().id) return state.rows;
    // By name: two types of one name narrow to the expenses of both.
    return rowsWhere(state.rows,
                     [&](const ExpenseReportRow& row) { return row.expenseType == state.expenseType->name; });
}

double expenseReportTotal(const QList<ExpenseReportRow>& rows) {
    double total = 0;
    for (const ExpenseReportRow& row : rows) total += row.amount;
    return total;
}

ExpenseReportCubit::ExpenseReportCubit(const ReportSources& sources, const expenses::ExpenseTypeRepository& types)
    : ReportCubit(sources, periodAndBusinessWatch(sources, &watchExpenseReportRows)) {
    // The type list is read once: its first answer only.
    typesWatch_ =
        types.watchExpenseTypes(sources.businessId, [this](const std::vector<expenses::ExpenseTypeOption>& list) {
            // Another answer can still come before the queued cancel below runs; the flag makes it
            // do nothing.
            if (typesTaken_ || isClosed()) return;
            typesTaken_ = true;
            ExpenseReportState next = state();
            next.expenseTypes = {allExpenseTypesOption()};
            for (const expenses::ExpenseTypeOption& type : list) next.expenseTypes.append(type);
            std::optional<expenses::ExpenseTypeOption> chosen;
            for (const expenses::ExpenseTypeOption& type : next.expenseTypes)
                if (next.expenseType && type.id == next.expenseType->id) {
                    chosen = type;
                    break;
                }
            // A type chosen earlier is kept if its id is in the new list, with the list's copy
            // taking its place; otherwise the choice goes back to "all".
            next.expenseType = chosen ? chosen : std::optional(allExpenseTypesOption());
            next.message.clear();
            emitState(std::move(next));
            QPointer<core::CubitBase> self(this);
            // Cancelling is left to the event loop because the first answer may come while the
            // watch is still being set up, before typesWatch_ holds it.
            QMetaObject::invokeMethod(
                this,
                [self, this] {
                    if (self) typesWatch_.cancel();
                },
                Qt::QueuedConnection);
        });
}

ExpenseReportCubit::~ExpenseReportCubit() { typesWatch_.cancel(); }

// Starts no load: the rows in the state are unfiltered, so going back to "all" needs no new read.
void ExpenseReportCubit::chooseExpenseType(const expenses::ExpenseTypeOption& type) {
    if (isClosed()) return;
    ExpenseReportState next = state();
    next.expenseType = type;
    next.message.clear();
    emitState(std::move(next));
}

}  // namespace reports
