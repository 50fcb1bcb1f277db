#pragma once
// "expense_report": the expenses of a period one by one, narrowed to one expense type, with their total.
#include "reports/state/expense_report_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/expense_report_screen_texts.h"

namespace uikit {
class SearchableDropdown;
}

namespace reports {

// Header, title and period, the table of (SN, Date, Category, Note, Total Amount), then the
// signature block beside "Total Amount", and the standard footer.
using ExpenseReportPdf = ReportTablePdf<ExpenseReportRow, double>;
template <>
printing::layout::PdfDocument ExpenseReportPdf::build() const;

class ExpenseReportScreen : public ReportRowsTableScreen<ExpenseReportCubit, ExpenseReportPdf> {
    Q_OBJECT
public:
    ExpenseReportScreen(std::unique_ptr<ExpenseReportCubit> cubit, ReportPageServices services,
                        QWidget* parent = nullptr);

    uikit::SearchableDropdown* typePicker() const { return picker_; }

private:
    void showState(const ExpenseReportState& state);

    uikit::SearchableDropdown* picker_;
};

}  // namespace reports
