#pragma once
// "book_report": the Cash Book or the Day Book of a period, its running balance and closing balance.
#include "reports/state/day_and_cash_book_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>

namespace reports {

namespace book_texts {
inline constexpr uikit::Tx cashBookTitle{"Cash Book Report", "ক্যাশ বুক প্রতিবেদন"};
inline constexpr uikit::Tx dayBookTitle{"Day Book Report", "দৈনিক হিসাব প্রতিবেদন"};
inline constexpr uikit::Tx sn{"SN", "SN"};
inline constexpr uikit::Tx date{"Date", "তারিখ"};
inline constexpr uikit::Tx transactionType{"Transaction Type", "লেনদেনের ধরণ"};
inline constexpr uikit::Tx cashIn{"Cash In", "মোট পেলাম"};
inline constexpr uikit::Tx cashOut{"Cash Out", "মোট দিলাম"};
inline constexpr uikit::Tx balance{"Balance", "ব্যালেন্স"};
inline constexpr uikit::Tx totalAmount{"Total Amount", "মোট অ্যামাউন্ট"};
inline constexpr uikit::Tx closingBalance{"Closing Balance", "ক্লোজিং ব্যালেন্স"};
}  // namespace book_texts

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
class DayAndCashBookReportPdf : public ReportRowsPdf<DayAndCashBookRow> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build() const;
};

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
