#pragma once
// "brand_wise_sales_report" / "brand_wise_purchase_report": one brand's products with their net
// quantity, average net price and net amount over a period, with the totals.
#include "reports/state/sale_purchase_report_cubits.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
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

class BrandWiseReportScreen : public ReportTableScreen<BrandWiseReportCubit> {
    Q_OBJECT
public:
    BrandWiseReportScreen(std::unique_ptr<BrandWiseReportCubit> cubit, ReportPageServices services,
                          QWidget* parent = nullptr);

    uikit::SearchableDropdown* brandDropdown() const { return dropdown_; }
    void exportPdf();

private:
    void showState(const BrandWiseReportState& state);

    uikit::SearchableDropdown* dropdown_;
};
using BrandWiseSalesReportScreen = BrandWiseReportScreen;
using BrandWisePurchaseReportScreen = BrandWiseReportScreen;

}  // namespace reports
