#pragma once
// "total_discount_report": every sale invoice of a period that carries a discount, live.
#include "reports/state/sale_purchase_report_cubits.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>

namespace reports {

namespace discount_texts {
inline constexpr uikit::Tx title{"Discount Report", "ছাড় প্রতিবেদন"};
inline constexpr uikit::Tx invoiceNo{"Invoice No", "রসিদ নম্বর"};
inline constexpr uikit::Tx date{"Date", "তারিখ"};
inline constexpr uikit::Tx invoiceDate{"Invoice Date", "চালানের তারিখ"};
inline constexpr uikit::Tx productCount = uikit::txSame("Product Count");
inline constexpr uikit::Tx totalQty = uikit::txSame("Total Qty");
inline constexpr uikit::Tx grossAmt = uikit::txSame("Gross Amt");
inline constexpr uikit::Tx grossAmtPdf = uikit::txSame("Gross amt");
inline constexpr uikit::Tx itemDisc = uikit::txSame("Item Disc");
inline constexpr uikit::Tx invoiceDisc = uikit::txSame("Invoice Disc");
inline constexpr uikit::Tx totalDisc = uikit::txSame("Total Disc");
inline constexpr uikit::Tx netAmt = uikit::txSame("Net Amt");
inline constexpr uikit::Tx invDiscPct = uikit::txSame("Inv Disc %");
inline constexpr uikit::Tx actDiscPct = uikit::txSame("Act Disc %");
}  // namespace discount_texts

// A percentage with exactly `decimals` decimals in the locale's digits, then "%".
QString discountPercentText(double value, int decimals, const QLocale& locale);

// Header, title and period, the nine-column table; no totals, no signature.
class DiscountReportPdf : public ReportRowsPdf<DiscountReportRow> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build() const;
};

class DiscountReportScreen : public ReportTableScreen<DiscountReportCubit> {
    Q_OBJECT
public:
    DiscountReportScreen(std::unique_ptr<DiscountReportCubit> cubit, ReportPageServices services,
                         QWidget* parent = nullptr);

    void exportPdf();

private:
    void showState(const DiscountReportState& state);

    bool shown_answer_ = false;
};

}  // namespace reports
