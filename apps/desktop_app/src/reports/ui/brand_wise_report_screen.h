#pragma once
// "brand_wise_sales_report" / "brand_wise_purchase_report": one brand's products with their net
// quantity, average net price and net amount over a period, with the totals.
#include "reports/state/sale_purchase_report_cubits.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>

namespace uikit {
class SearchableDropdown;
}

namespace reports {

namespace brand_wise_texts {
inline constexpr uikit::Tx salesTitle{"Brand Wise Sales Report", "ব্র্যান্ডভিত্তিক বিক্রয় প্রতিবেদন"};
inline constexpr uikit::Tx purchaseTitle{"Brand Wise Purchase Report", "ব্র্যান্ডভিত্তিক ক্রয় প্রতিবেদন"};
inline constexpr uikit::Tx salesQty{"Sales Qty", "বিক্রয় পরিমাণ"};
inline constexpr uikit::Tx purchaseQty{"Purchase Qty", "ক্রয়ের  পরিমাণ"};
inline constexpr uikit::Tx salesPrice{"Sales Price", "বিক্রয় মূল্য"};
inline constexpr uikit::Tx purchasePrice{"Purchase Price", "ক্রয় মূল্য"};
inline constexpr uikit::Tx sn{"SN", "SN"};
inline constexpr uikit::Tx category{"Category", "ক্যাটাগরি"};
inline constexpr uikit::Tx productName{"Product Name", "পণ্যের নাম"};
inline constexpr uikit::Tx unit{"Unit", "ইউনিট"};
inline constexpr uikit::Tx totalAmount{"Total Amount", "মোট টাকা "};
inline constexpr uikit::Tx brand{"Brand", "ব্র্যান্ড"};
inline constexpr uikit::Tx totalQuantity{"Total Quantity", "মোট পরিমাণ"};
inline constexpr uikit::Tx grandTotal{"Grand Total", "সর্বমোট"};
inline constexpr uikit::Tx noProduct{"No Product Found!", "No Product Found!"};
}  // namespace brand_wise_texts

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
