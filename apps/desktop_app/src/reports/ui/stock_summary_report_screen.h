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

class QStackedWidget;
class QVBoxLayout;

namespace uikit {
class GenerationProgressView;
class ReportScaffold;
}  // namespace uikit

namespace reports {

namespace stock_summary_texts {
inline constexpr uikit::Tx title{"Stock Summary Report", "স্টক সামারি প্রতিবেদন"};
inline constexpr uikit::Tx sn{"SN", "SN"};
inline constexpr uikit::Tx name{"Name", "নাম"};
inline constexpr uikit::Tx productName{"Product Name", "পণ্যের নাম"};
inline constexpr uikit::Tx quantity{"Quantity", "পরিমাণ"};
inline constexpr uikit::Tx unitPrice{"Unit Price", "ইউনিট মূল্য"};
inline constexpr uikit::Tx stockValue{"Stock Value", "স্টক মূল্য"};
inline constexpr uikit::Tx items{"No. of Items", "আইটেমের সংখ্যা"};
inline constexpr uikit::Tx lowStockItems{"Low Stock Items", "স্বল্প স্টকের পণ্য"};
inline constexpr uikit::Tx totalItem{"Total Item", "মোট আইটেম"};
inline constexpr uikit::Tx totalStockValue{"Total Stock Value", "মোট স্টকের মূল্য"};
}  // namespace stock_summary_texts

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
