#pragma once
// "daily_transaction_report": one list of a period's vouchers and movements; no totals, no search.
#include "reports/state/daily_transaction_report_cubit.h"
#include "reports/ui/report_frame.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <memory>
#include <optional>
#include "reports/ui/daily_transaction_report_screen_texts.h"

namespace reports {

// Header, title and period, then the table; no totals and no signature block.
class DailyTransactionReportPdf : public ReportPdfFrame {
public:
    DailyTransactionReportPdf(ReportPdfContext context, QList<DailyTransactionRow> rows);
    printing::layout::PdfDocument build() const;

private:
    QList<DailyTransactionRow> rows_;
};

class DailyTransactionReportScreen : public QWidget {
    Q_OBJECT
public:
    DailyTransactionReportScreen(std::unique_ptr<DailyTransactionReportCubit> cubit, ReportPageServices services,
                                 QWidget* parent = nullptr);

    DailyTransactionReportCubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    void exportPdf();

private:
    void showState(const DailyTransactionReportState& state);

    core::PageState<DailyTransactionReportCubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    ReportDataTable* table_;
    core::Subscription stateWatch_;
    std::optional<DailyTransactionReportState> shown_;
};

}  // namespace reports
