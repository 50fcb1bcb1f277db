#pragma once
// "brand_wise_sales_report" / "brand_wise_purchase_report": one brand's products with their net
// quantity, average net price and net amount over a period, with the totals.
#include "reports/state/sale_purchase_report_cubits.h"
#include "reports/ui/report_frame.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <memory>
#include <optional>
#include "reports/ui/brand_wise_report_screen_texts.h"

namespace uikit {
class SearchableDropdown;
}

namespace reports {

uikit::Tx brandWiseReportTitle(BrandWiseReportKind kind);

// Header, the title with the brand and the period, the table, then the two totals lines.
class BrandWiseReportPdf : public ReportPdfFrame {
public:
    BrandWiseReportPdf(ReportPdfContext context, BrandWiseReportKind kind, QString brandName,
                       QList<BrandWiseReportRow> rows);
    printing::layout::PdfDocument build() const;

private:
    BrandWiseReportKind kind_;
    QString brandName_;
    QList<BrandWiseReportRow> rows_;
};
using BrandWiseSalesReportPdf = BrandWiseReportPdf;
using BrandWisePurchaseReportPdf = BrandWiseReportPdf;

class BrandWiseReportScreen : public QWidget {
    Q_OBJECT
public:
    BrandWiseReportScreen(std::unique_ptr<BrandWiseReportCubit> cubit, ReportPageServices services,
                          QWidget* parent = nullptr);

    BrandWiseReportCubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    uikit::SearchableDropdown* brandDropdown() const { return dropdown_; }
    void exportPdf();

private:
    void showState(const BrandWiseReportState& state);

    core::PageState<BrandWiseReportCubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    ReportDataTable* table_;
    uikit::SearchableDropdown* dropdown_;
    core::Subscription stateWatch_;
    std::optional<BrandWiseReportState> shown_;
};
using BrandWiseSalesReportScreen = BrandWiseReportScreen;
using BrandWisePurchaseReportScreen = BrandWiseReportScreen;

}  // namespace reports
