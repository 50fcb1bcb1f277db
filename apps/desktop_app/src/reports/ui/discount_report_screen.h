#pragma once
// "total_discount_report": every sale invoice of a period that carries a discount, live.
#include "reports/state/sale_purchase_report_cubits.h"
#include "reports/ui/report_frame.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <memory>
#include <optional>
#include "reports/ui/discount_report_screen_texts.h"

namespace reports {

// A percentage with exactly `decimals` decimals in the locale's digits, then "%".
QString discountPercentText(double value, int decimals, const QLocale& locale);

// Header, title and period, the nine-column table; no totals, no signature.
class DiscountReportPdf : public ReportPdfFrame {
public:
    DiscountReportPdf(ReportPdfContext context, QList<DiscountReportRow> rows);
    printing::layout::PdfDocument build() const;

private:
    QList<DiscountReportRow> rows_;
};

class DiscountReportScreen : public QWidget {
    Q_OBJECT
public:
    DiscountReportScreen(std::unique_ptr<DiscountReportCubit> cubit, ReportPageServices services,
                         QWidget* parent = nullptr);

    DiscountReportCubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }
    ReportDataTable* table() const { return table_; }
    void exportPdf();

private:
    void showState(const DiscountReportState& state);

    core::PageState<DiscountReportCubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_;
    ReportDataTable* table_;
    core::Subscription stateWatch_;
    std::optional<DiscountReportState> shown_;
    bool shown_answer_ = false;
};

}  // namespace reports
