#pragma once
// "expense_report": the expenses of a period one by one, narrowed to one expense type, with their total.
#include "reports/state/expense_report_cubit.h"
#include "reports/ui/report_frame.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <memory>
#include <optional>
#include "reports/ui/expense_report_screen_texts.h"

namespace uikit {
class SearchableDropdown;
}

namespace reports {

// Header, title and period, the table of (SN, Date, Category, Note, Total Amount), then the
// signature block beside "Total Amount", and the standard footer.
class ExpenseReportPdf : public ReportPdfFrame {
public:
    ExpenseReportPdf(ReportPdfContext context, QList<ExpenseReportRow> rows, double total);
    printing::layout::PdfDocument build() const;

private:
    QList<ExpenseReportRow> rows_;
    double total_;
};

class ExpenseReportScreen : public QWidget {
    Q_OBJECT
public:
    ExpenseReportScreen(std::unique_ptr<ExpenseReportCubit> cubit, ReportPageServices services,
                        QWidget* parent = nullptr);

    ExpenseReportCubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    uikit::SearchableDropdown* typePicker() const { return picker_; }
    void exportPdf();

private:
    void showState(const ExpenseReportState& state);

    core::PageState<ExpenseReportCubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    uikit::SearchableDropdown* picker_;
    ReportDataTable* table_;
    core::Subscription stateWatch_;
    std::optional<ExpenseReportState> shown_;
};

}  // namespace reports
