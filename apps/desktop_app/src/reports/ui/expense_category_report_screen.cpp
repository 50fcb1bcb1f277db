/*
 * Describes the expense category report to the shared rows page: the Setup says how a period is
 * loaded, what a cell shows and how the total is reached, and the PDF prints the same three
 * columns. One function, expenseCategoryTotal, gives both the page's value and the total on
 * screen, so the two agree for the same rows.
 */
#include "reports/ui/expense_category_report_screen.h"

#include "uikit/number_format.h"
#include "uikit/text_binding.h"

#include <QVBoxLayout>

#include <memory>

namespace reports {

namespace texts = expense_category_texts;
using namespace printing::layout;

template <>
PdfDocument ExpenseCategoryReportPdf::build() const {
    const QLocale loc = locale();
    const std::vector<QStringList> body = pdfBody(rows_, [&](const ExpenseCategoryRow& r, int i) -> QStringList {
        return {uikit::formatAmountPlain(i + 1, loc), r.name, uikit::formatTakaAmount(r.amount, loc)};
    });
    // The total arrives ready in value_; the document does not add up rows_ itself.
    BoxPtr totals = reportPdfSignedTotal(text(texts::totalAmount), value_);
    return reportPdfStandardDocument(
        {reportPdfTable({40, 300, 200}, {text(texts::sn), text(texts::category), text(texts::expense)}, body, 9, 9),
         gap(40), totals});
}

// The argument carries no data: its type alone picks this overload for the cubit.
ExpenseCategoryReportScreen::Setup rowsPageSetup(std::type_identity<ExpenseCategoryReportCubit>) {
    // The export holds the rows the state holds now, also while a load runs.
    return {.objectName = "expenseCategoryReport",
            .title = texts::title,
            .kind = ReportPeriodKind::monthToDate,
            .load = &ExpenseCategoryReportCubit::loadExpenseCategoryReport,
            .value = [](const ExpenseCategoryReportState& state) { return expenseCategoryTotal(state.rows); },
            .columns = {texts::sn, texts::category, texts::expense},
            .flexes = {1, 5, 5},
            // No loading view: the rows held stay shown while a new period loads.
            .loading = [](const ExpenseCategoryReportState&) { return false; },
            .cells =
                [](uikit::TableCell& cell, const ExpenseCategoryRow& row, int index, int column, const QLocale& loc) {
                    // Numbering goes by position, so index 0 reads 1; a column past the first two
                    // shows the amount.
                    if (column == 0) cell.text = uikit::formatAmountPlain(index + 1, loc);
                    else if (column == 1) cell.text = row.name;
                    else cell.text = uikit::formatTakaAmount(row.amount, loc);
                },
            .key = [](const ExpenseCategoryRow& row) { return row.name; },
            .totals = [](const ExpenseCategoryReportState& state) -> std::vector<uikit::SummaryEntry> {
                return {{true, uikit::tr2(texts::totalAmount), expenseCategoryTotal(state.rows)}};
            }};
}

}  // namespace reports
