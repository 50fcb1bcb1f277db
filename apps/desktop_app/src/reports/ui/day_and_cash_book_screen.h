#pragma once
// "book_report": the Cash Book or the Day Book of a period, its running balance and closing balance.
#include "reports/state/day_and_cash_book_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/day_and_cash_book_screen_texts.h"

namespace reports {

// The cells of one book row on screen and in the PDF: no date on the opening row, no money
// columns when both are 0.
struct DayAndCashBookCells {
    QString date;
    QString cashIn;
    QString cashOut;
    QString balance;
};
DayAndCashBookCells dayAndCashBookCells(const DayAndCashBookRow& row, const QLocale& locale,
                                        const std::function<QString(qint64)>& formatDate);

// Header, title and period, the table (SN, Date, Transaction Type, Cash In, Cash Out, Balance),
// then "Closing Balance" at the end; no signature block.
using DayAndCashBookReportPdf = ReportTablePdf<DayAndCashBookRow>;
template <>
printing::layout::PdfDocument DayAndCashBookReportPdf::build() const;

// The table reads the book a page at a time beside the window; "Export PDF" reads every row on a
// worker first.
class DayAndCashBookReportScreen : public ReportTableScreen<DayAndCashBookReportCubit> {
    Q_OBJECT
public:
    DayAndCashBookReportScreen(std::unique_ptr<DayAndCashBookReportCubit> cubit, ReportPageServices services,
                               QWidget* parent = nullptr);
    void exportPdf();

private:
    void showState(const DayAndCashBookReportState& state);
    const uikit::Tx& title() const;
};

}  // namespace reports
