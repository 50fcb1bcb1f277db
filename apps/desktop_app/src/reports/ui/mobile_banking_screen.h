#pragma once
// "mobile_banking": a period's mobile banking movements with their total.
#include "reports/state/mobile_banking_cubit.h"
#include "reports/ui/report_frame.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <memory>
#include <optional>
#include "reports/ui/mobile_banking_screen_texts.h"

namespace reports {

// Header, title and period, the table, then the signature block beside "Total Amount".
class MobileBankingReportPdf : public ReportPdfFrame {
public:
    MobileBankingReportPdf(ReportPdfContext context, QList<MobileBankingRow> rows);
    printing::layout::PdfDocument build() const;

private:
    QList<MobileBankingRow> rows_;
};

class MobileBankingReportScreen : public QWidget {
    Q_OBJECT
public:
    MobileBankingReportScreen(std::unique_ptr<MobileBankingCubit> cubit, ReportPageServices services,
                              QWidget* parent = nullptr);

    MobileBankingCubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    void exportPdf();

private:
    void showState(const MobileBankingState& state);

    core::PageState<MobileBankingCubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    ReportDataTable* table_;
    core::Subscription stateWatch_;
    std::optional<MobileBankingState> shown_;
};

}  // namespace reports
