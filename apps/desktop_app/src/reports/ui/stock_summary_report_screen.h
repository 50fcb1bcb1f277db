#pragma once
// "stock_summary": the report's header card (title, search, "Export PDF"), the table of the rows
// (the matches while searching) with the low-stock rows in red, the summary tiles, and while an
// export lays out its rows the progress view in place of the page.
#include "reports/state/stock_summary_report_cubit.h"
#include "reports/ui/report_frame.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include "reports/ui/stock_summary_report_screen_texts.h"

class QStackedWidget;
class QVBoxLayout;

namespace uikit {
class GenerationProgressView;
class ReportScaffold;
}  // namespace uikit

namespace reports {

// Header and title (no period), the table of (SN, Product Name, Quantity, Stock Value), then the
// signature block beside the three totals, and the standard footer. Every row laid out reports
// (floor(j / n × 90), 100).
class StockSummaryReportPdf : public ReportRowsPdf<StockSummaryRow> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build(const std::function<void(PdfPageCursor)>& progress = {}) const;
    // The body cell: plain PDF text when every character is ASCII, else the kit's shaped picture.
    static printing::layout::BoxPtr stockSummaryCell(const QString& text);
};

class StockSummaryReportScreen : public QWidget {
    Q_OBJECT
public:
    StockSummaryReportScreen(std::unique_ptr<StockSummaryReportCubit> cubit, ReportPageServices services,
                             QWidget* parent = nullptr);

    StockSummaryReportCubit& cubit() const { return *cubit_; }
    uikit::ReportScaffold* scaffold() const { return scaffold_; }
    ReportDataTable* table() const { return table_; }
    QStackedWidget* pages() const { return pages_; }
    QStackedWidget* body() const { return body_; }
    uikit::GenerationProgressView* progressView() const { return progress_; }
    QWidget* totalsBar() const { return totals_; }
    void exportPdf();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showState(const StockSummaryReportState& state);
    void showTotals(const QList<StockSummaryRow>& rows);

    core::PageState<StockSummaryReportCubit> cubit_;
    ReportPageServices services_;
    QStackedWidget* pages_;
    uikit::GenerationProgressView* progress_;
    uikit::ReportScaffold* scaffold_;
    QStackedWidget* body_;
    ReportDataTable* table_;
    QVBoxLayout* column_;
    QWidget* totals_ = nullptr;
    core::Subscription stateWatch_;
    std::optional<StockSummaryReportState> shown_;
};

}  // namespace reports
