#pragma once
// "daily_transaction_report": one list of a period's vouchers and movements; no totals, no search.
#include "reports/state/daily_transaction_report_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/daily_transaction_report_screen_texts.h"

namespace reports {

// Header, title and period, then the table; no totals and no signature block.
using DailyTransactionReportPdf = ReportTablePdf<DailyTransactionRow>;
template <>
printing::layout::PdfDocument DailyTransactionReportPdf::build() const;

// The voucher kind (a transaction type's content key) of a row's transaction text; empty for a
// fund transfer, which opens nothing.
QString dailyTransactionKind(const QString& transaction);

// The table reads the rows a page at a time beside the window; "Export PDF" reads every row on a
// worker first.
class DailyTransactionReportScreen : public ReportTableScreen<DailyTransactionReportCubit> {
    Q_OBJECT
public:
    DailyTransactionReportScreen(std::unique_ptr<DailyTransactionReportCubit> cubit, ReportPageServices services,
                                 QWidget* parent = nullptr);
    void exportPdf();

private:
    void showState(const DailyTransactionReportState& state);
};

}  // namespace reports
