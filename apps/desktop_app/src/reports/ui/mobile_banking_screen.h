#pragma once
// "mobile_banking": a period's mobile banking movements with their total.
#include "reports/state/mobile_banking_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/mobile_banking_screen_texts.h"

namespace reports {

// Header, title and period, the table, then the signature block beside "Total Amount".
class MobileBankingReportPdf : public ReportRowsPdf<MobileBankingRow> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build() const;
};

class MobileBankingReportScreen : public ReportRowsTableScreen<MobileBankingCubit, MobileBankingReportPdf> {
    Q_OBJECT
public:
    MobileBankingReportScreen(std::unique_ptr<MobileBankingCubit> cubit, ReportPageServices services,
                              QWidget* parent = nullptr);

private:
    void showState(const MobileBankingState& state);
};

}  // namespace reports
