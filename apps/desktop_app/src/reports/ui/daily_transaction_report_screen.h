#pragma once
// "daily_transaction_report": one list of a period's vouchers and movements; no totals, no search.
#include "reports/state/daily_transaction_report_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/daily_transaction_report_screen_texts.h"

namespace reports {

// Header, title and period, then the table; no totals and no signature block.
class DailyTransactionReportPdf : public ReportRowsPdf<DailyTransactionRow> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build() const;
};

// The voucher kind (a transaction type's content key) of a row's transaction text; empty for a
// fund transfer, which opens nothing.
QString dailyTransactionKind(const QString& transaction);

class DailyTransactionReportScreen
    : public ReportRowsTableScreen<DailyTransactionReportCubit, DailyTransactionReportPdf> {
    Q_OBJECT
public:
    DailyTransactionReportScreen(std::unique_ptr<DailyTransactionReportCubit> cubit, ReportPageServices services,
                                 QWidget* parent = nullptr);

private:
    void showState(const DailyTransactionReportState& state);
};

}  // namespace reports
