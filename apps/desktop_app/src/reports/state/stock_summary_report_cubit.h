#pragma once
// "stock_summary": every product with stock, its quantity, unit price and value, the low-stock
// products flagged; searched by name inside the state object; exported as a PDF whose layout
// reports its progress row by row.
#include "reports/data/stock_report_queries.h"
#include "reports/state/report_cubit.h"

#include <QList>
#include <QString>

#include <functional>

namespace reports {

// A count done of a count in all; (0, 0) while no export runs.
struct PdfPageCursor {
    int done = 0;
    int total = 0;
    bool operator==(const PdfPageCursor&) const = default;
};

enum class StockSummaryReportStatus { loading, initial };

// The frame's load carries a period; this report binds none and shows none.
struct StockSummaryReportState
    : ReportState<StockSummaryReportStatus::initial, StockSummaryRow, ReportPeriodKind::atDate> {
    PdfPageCursor pdfProgress;
    QList<StockSummaryRow> filteredRows;
    bool isSearching = false;
    QString searchText;
    bool operator==(const StockSummaryReportState&) const = default;

    // What the table and the tiles show: the matches while searching, else every row.
    const QList<StockSummaryRow>& shownRows() const { return isSearching ? filteredRows : rows; }
};

// The rows whose name holds `text` in any letter case, in their order.
QList<StockSummaryRow> stockSummaryMatches(const QList<StockSummaryRow>& rows, const QString& text);

struct StockSummaryTotals {
    int items = 0;
    int lowStockItems = 0;
    double stockValue = 0;
    bool operator==(const StockSummaryTotals&) const = default;
};
StockSummaryTotals stockSummaryTotals(const QList<StockSummaryRow>& rows);

class StockSummaryReportCubit : public ReportCubit<StockSummaryReportState> {
    Q_OBJECT
public:
    // Builds the document of `rows` beside the window and calls `progress`, as rows are laid out,
    // and `finished`, once it has been handed over or has failed, on the window's thread.
    using ExportJob = std::function<void(const QList<StockSummaryRow>& rows, std::function<void(PdfPageCursor)> progress,
                                         std::function<void()> finished)>;

    StockSummaryReportCubit(const ReportSources& sources);

    void loadStockSummaryReport() { load(state().period); }
    void searchStockSummaryReport(const QString& text);
    // Loading while the job runs, each progress value published, then (0, 0) and `initial`.
    void exportStockSummaryReport(const ExportJob& job);
    bool isExporting() const { return exporting_; }

protected:
    // A new list is searched again, so the matches never show a row that has gone.
    void onRows(StockSummaryReportState& state) override;

private:
    bool exporting_ = false;
};

}  // namespace reports
