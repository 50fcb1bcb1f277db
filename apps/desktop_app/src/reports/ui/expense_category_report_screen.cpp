#include "reports/ui/expense_category_report_screen.h"

#include "uikit/number_format.h"
#include "uikit/text_binding.h"

#include <QVBoxLayout>

#include <memory>

namespace reports {

namespace texts = expense_category_texts;
using namespace printing::layout;

PdfDocument ExpenseCategoryReportPdf::build() const {
    const QLocale loc = locale();
    const std::vector<QStringList> body = pdfBody(rows_, [&](const ExpenseCategoryRow& r, int i) -> QStringList {
        return {uikit::formatAmountPlain(i + 1, loc), r.name, uikit::formatTakaAmount(r.amount, loc)};
    });
    BoxPtr totals = row({{reportPdfSignatureBlock()},
                         expanded(reportPdfLabelValue(text(texts::totalAmount), uikit::formatTakaAmount(value_, loc)))},
                        RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start});
    return reportPdfStandardDocument(
        {reportPdfTable({40, 300, 200}, {text(texts::sn), text(texts::category), text(texts::expense)}, body, 9, 9),
         gap(40), totals});
}

ExpenseCategoryReportScreen::ExpenseCategoryReportScreen(std::unique_ptr<ExpenseCategoryReportCubit> cubit,
                                                         ReportPageServices services, QWidget* parent)
    : ReportRowsTableScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("expenseCategoryReport"));
    // The export holds the rows the state holds now, also while a load runs.
    makeRowsPeriodFrame(texts::title, ReportPeriodKind::monthToDate,
                        &ExpenseCategoryReportCubit::loadExpenseCategoryReport,
                        [](const ExpenseCategoryReportState& state) { return expenseCategoryTotal(state.rows); });
    setReportTable({texts::sn, texts::category, texts::expense}, {1, 5, 5});
    followState(&ExpenseCategoryReportScreen::showState);
}

void ExpenseCategoryReportScreen::showState(const ExpenseCategoryReportState& state) {
    // No loading view: the rows held stay shown while a new period loads.
    if (showPeriodAndRows(
            state, false,
            [](uikit::TableCell& cell, const ExpenseCategoryRow& row, int index, int column, const QLocale& loc) {
                if (column == 0) cell.text = uikit::formatAmountPlain(index + 1, loc);
                else if (column == 1) cell.text = row.name;
                else cell.text = uikit::formatTakaAmount(row.amount, loc);
            },
            [](const ExpenseCategoryRow& row) { return row.name; }))
        frame_->setTotals({{true, uikit::tr2(texts::totalAmount), expenseCategoryTotal(state.rows)}});
    shown_ = state;
}

}  // namespace reports
