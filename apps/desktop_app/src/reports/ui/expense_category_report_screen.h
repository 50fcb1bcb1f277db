#pragma once
// "expense_category_report": the expenses of a period per expense type name, with their total.
#include "reports/state/expense_category_report_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/expense_category_report_screen_texts.h"

namespace reports {

// Header, title and period, the table of (SN, Category, Expense), then the signature block
// beside "Total Amount", and the standard footer.
class ExpenseCategoryReportPdf : public ReportRowsValuePdf<ExpenseCategoryRow, double> {
public:
    using ReportRowsValuePdf::ReportRowsValuePdf;
    printing::layout::PdfDocument build() const;
};

class ExpenseCategoryReportScreen
    : public ReportRowsTableScreen<ExpenseCategoryReportCubit, ExpenseCategoryReportPdf> {
    Q_OBJECT
public:
    ExpenseCategoryReportScreen(std::unique_ptr<ExpenseCategoryReportCubit> cubit, ReportPageServices services,
                                QWidget* parent = nullptr);

private:
    void showState(const ExpenseCategoryReportState& state);
};

}  // namespace reports
