/*
 * Lists the expenses of a period one by one, with a picker that narrows them to one expense type,
 * and builds their PDF. A choice in the picker goes to the cubit and comes back as a new state,
 * which showState draws. The table, the total, the export and the opening of vouchers all take
 * their rows from expenseReportShownRows, so they agree on what is narrowed away. A row number is
 * therefore a position in the narrowed list, not in the rows the state holds.
 */
#include "reports/ui/expense_report_screen.h"

#include "reports/ui/report_choices.h"
#include "reports/ui/report_voucher_opening.h"

#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_binding.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace reports {

namespace etexts = expense_report_texts;
using namespace printing::layout;

template <>
PdfDocument ExpenseReportPdf::build() const {
    const QLocale loc = locale();
    const std::vector<QStringList> body = pdfBody(rows_, [&](const ExpenseReportRow& r, int i) -> QStringList {
        return {uikit::formatAmountPlain(i + 1, loc), pdfDate(r.date), r.expenseType, r.note,
                uikit::formatTakaAmount(r.amount, loc)};
    });
    // value_ is the total worked out by the screen over the narrowed rows; it is printed as it
    // comes.
    BoxPtr totals = reportPdfSignedTotal(text(etexts::totalAmount), value_);
    return reportPdfStandardDocument({reportPdfTable({40, 100, 150, 150, 150},
                                                     {text(etexts::sn), text(etexts::date), text(etexts::category),
                                                      text(etexts::note), text(etexts::totalAmount)},
                                                     body, 9, 9),
                                      gap(40), totals});
}

namespace {

// Moves the caret to the end of the picker's text whenever the field gains the focus.
class CaretToEndOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    // The move waits for the next turn of the event loop, because the line edit handles the focus
    // event only after this filter and may still select its text or place the caret. Passing the
    // line as context drops the call if the field is destroyed first. end(false) also clears a
    // selection, and the event itself is passed on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            if (auto* line = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, line, [line] { line->end(false); });
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

ExpenseReportScreen::ExpenseReportScreen(std::unique_ptr<ExpenseReportCubit> cubit, ReportPageServices services,
                                         QWidget* parent)
    : ReportRowsTableScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("expenseReport"));
    ExpenseReportCubit* c = cubit_.get();
    makeRowsPeriodFrame(etexts::title, ReportPeriodKind::monthToDate, &ExpenseReportCubit::loadExpenseReport,
                        [](const ExpenseReportState& s) { return expenseReportTotal(expenseReportShownRows(s)); });
    // The narrowed rows; the chosen type itself is not printed.
    exportRowsOf(&expenseReportShownRows);
    picker_ = new uikit::SearchableDropdown(etexts::expenseType, frame_);
    picker_->setObjectName(QStringLiteral("expenseTypePicker"));
    picker_->setEmptyText(etexts::matchNotFound);
    picker_->setFixedWidth(250);
    // The filter is a child of the picker, so it is deleted together with it.
    picker_->lineEdit()->installEventFilter(new CaretToEndOnFocus(picker_));
    frame_->filterSlot()->addWidget(picker_);
    connect(picker_, &uikit::SearchableDropdown::chosen, this, [c](int index) {
        // The index counts in the state's expenseTypes, the same list showState hands to the
        // picker. When it names no entry, the pointer is null and the choice stays as it was.
        if (const expenses::ExpenseTypeOption* type = chosenEntry(c->state().expenseTypes, index))
            c->chooseExpenseType(*type);
    });
    setReportTable({etexts::sn, etexts::date, etexts::category, etexts::note, etexts::totalAmount}, {1, 5, 5, 5, 5});
    // The rows the table shows are those of the chosen type.
    openVouchersFromRows(
        table_,
        [c](int row) -> std::optional<ReportVoucher> {
            // Narrowed afresh at the time of opening, so the row is looked up as the table shows
            // it: with two rent expenses among ten rows and rent chosen, row 1 is the second rent
            // expense, not the second of the ten. A row outside the list opens nothing.
            const QList<ExpenseReportRow> shown = expenseReportShownRows(c->state());
            if (row < 0 || row >= shown.size()) return std::nullopt;
            return ReportVoucher{shown[row].id, {QStringLiteral("expense")}};
        },
        services_.openVoucher);
    followState(&ExpenseReportScreen::showState);
}

void ExpenseReportScreen::showState(const ExpenseReportState& state) {
    if (!shown_ || shown_->period != state.period) frame_->setPeriod(state.period);
    if (!shown_ || shown_->expenseTypes != state.expenseTypes) picker_->setEntries(choiceEntries(state.expenseTypes));
    // Written only when the chosen type changes, so a reload does not overwrite what the user is
    // typing.
    if (!shown_ || shown_->expenseType != state.expenseType)
        picker_->lineEdit()->setText(state.expenseType ? state.expenseType->name : QString());
    const QList<ExpenseReportRow> shownRows = expenseReportShownRows(state);
    // No loading view: the rows held stay shown while a new period loads.
    frame_->showBody(false, shownRows.isEmpty());
    // The narrowed lists are compared, so both a new load and another type are noticed, while a
    // change that leaves the same rows rebuilds nothing. The total depends on these rows alone and
    // is renewed with them.
    if (!shown_ || expenseReportShownRows(*shown_) != shownRows) {
        const uikit::DateType dateType = services_.dateType;
        table_->setRows(centredRowSource(shownRows, [dateType](uikit::TableCell& cell, const ExpenseReportRow& row,
                                                               int index, int column, const QLocale& loc) {
            switch (column) {
                case 0: cell.text = uikit::formatAmountPlain(index + 1, loc); break;
                case 1: cell.text = uikit::formatEpochMillisAsDate(loc, row.date, dateType); break;
                case 2: cell.text = row.expenseType; break;
                case 3: cell.text = row.note; break;
                default: cell.text = uikit::formatTakaAmount(row.amount, loc); break;
            }
        }));
        frame_->setTotals({{true, uikit::tr2(etexts::totalAmount), expenseReportTotal(shownRows)}});
    }
    // Kept last, since the comparisons above need the state drawn before.
    shown_ = state;
}

}  // namespace reports
