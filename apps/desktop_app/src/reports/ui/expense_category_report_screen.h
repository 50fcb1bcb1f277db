#pragma once
// "expense_category_report": the expenses of a period per expense type name, with their total.
#include "reports/state/expense_category_report_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>

namespace reports {

namespace expense_category_texts {
inline constexpr uikit::Tx title{"Expense Category Report", "খরচের ক্যাটেগরির প্রতিবেদন"};
inline constexpr uikit::Tx sn{"SN", "SN"};
inline constexpr uikit::Tx category{"Category", "ক্যাটাগরি"};
inline constexpr uikit::Tx expense{"Expense", "ব্যয়"};
inline constexpr uikit::Tx totalAmount{"Total Amount", "মোট অ্যামাউন্ট"};
}  // namespace expense_category_texts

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

class ExpenseCategoryReportScreen : public ReportTableScreen<ExpenseCategoryReportCubit> {
    Q_OBJECT
public:
    ExpenseCategoryReportScreen(std::unique_ptr<ExpenseCategoryReportCubit> cubit, ReportPageServices services,
                                QWidget* parent = nullptr);

    void exportPdf();

private:
    void showState(const ExpenseCategoryReportState& state);
};

}  // namespace reports
