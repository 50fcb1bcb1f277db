#pragma once
// "total_discount_report": every sale invoice of a period that carries a discount, live.
#include "reports/state/sale_purchase_report_cubits.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>
#include "reports/ui/discount_report_screen_texts.h"

namespace reports {

// A percentage with exactly `decimals` decimals in the locale's digits, then "%".
QString discountPercentText(double value, int decimals, const QLocale& locale);

// Header, title and period, the nine-column table; no totals, no signature.
using DiscountReportPdf = ReportTablePdf<DiscountReportRow>;
template <>
printing::layout::PdfDocument DiscountReportPdf::build() const;

class DiscountReportScreen : public ReportRowsTableScreen<DiscountReportCubit, DiscountReportPdf> {
    Q_OBJECT
public:
    DiscountReportScreen(std::unique_ptr<DiscountReportCubit> cubit, ReportPageServices services,
                         QWidget* parent = nullptr);

private:
    void showState(const DiscountReportState& state);

    bool shown_answer_ = false;
};

}  // namespace reports
