#pragma once
// "expense_category_report": the expenses of a period per expense type name, with their total.
#include "reports/state/expense_category_report_cubit.h"
#include "reports/ui/report_frame.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <memory>
#include "reports/ui/expense_category_report_screen_texts.h"

namespace reports {

// Header, title and period, the table of (SN, Category, Expense), then the signature block
// beside "Total Amount", and the standard footer.
class ExpenseCategoryReportPdf : public ReportPdfFrame {
public:
    ExpenseCategoryReportPdf(ReportPdfContext context, QList<ExpenseCategoryRow> rows, double total);
    printing::layout::PdfDocument build() const;

private:
    QList<ExpenseCategoryRow> rows_;
    double total_;
};

class ExpenseCategoryReportScreen : public QWidget {
    Q_OBJECT
public:
    ExpenseCategoryReportScreen(std::unique_ptr<ExpenseCategoryReportCubit> cubit, ReportPageServices services,
                                QWidget* parent = nullptr);

    ExpenseCategoryReportCubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    void exportPdf();

private:
    void showState(const ExpenseCategoryReportState& state);

    core::PageState<ExpenseCategoryReportCubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    ReportDataTable* table_;
    core::Subscription stateWatch_;
    std::optional<ExpenseCategoryReportState> shown_;
};

}  // namespace reports
