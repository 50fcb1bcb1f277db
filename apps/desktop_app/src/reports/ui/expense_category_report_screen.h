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
using ExpenseCategoryReportPdf = ReportTablePdf<ExpenseCategoryRow, double>;
template <>
printing::layout::PdfDocument ExpenseCategoryReportPdf::build() const;

using ExpenseCategoryReportScreen = ReportRowsPage<ExpenseCategoryReportCubit, ExpenseCategoryReportPdf>;
ExpenseCategoryReportScreen::Setup rowsPageSetup(std::type_identity<ExpenseCategoryReportCubit>);

}  // namespace reports
