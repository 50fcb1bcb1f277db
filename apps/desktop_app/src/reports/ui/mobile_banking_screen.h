#pragma once
// "mobile_banking": a period's mobile banking movements with their total.
#include "reports/state/mobile_banking_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/mobile_banking_screen_texts.h"

namespace reports {

// Header, title and period, the table, then the signature block beside "Total Amount".
using MobileBankingReportPdf = ReportTablePdf<MobileBankingRow>;
template <>
printing::layout::PdfDocument MobileBankingReportPdf::build() const;

using MobileBankingReportScreen = ReportRowsPage<MobileBankingCubit, MobileBankingReportPdf>;
MobileBankingReportScreen::Setup rowsPageSetup(std::type_identity<MobileBankingCubit>);

}  // namespace reports
