/*
 * Lists a business's stock rows, narrows them by product name, sums them and runs one export at a
 * time. Rows from the query pass through onRows, which repeats the running search on them.
 * Searches and exports each copy the state, edit the copy and emit it whole.
 */
#include "reports/state/stock_summary_report_cubit.h"

#include <QPointer>

namespace reports {

QList<StockSummaryRow> stockSummaryMatches(const QList<StockSummaryRow>& rows, const QString& text) {
    const QString needle = text.toLower();
    return rowsWhere(rows, [&](const StockSummaryRow& row) { return row.productName.toLower().contains(needle); });
}

StockSummaryTotals stockSummaryTotals(const QList<StockSummaryRow>& rows) {
    StockSummaryTotals totals;
    for (const StockSummaryRow& row : rows) {
        ++totals.items;
        if (isLowStockRow(row)) ++totals.lowStockItems;
        totals.stockValue += row.stockValue;
    }
    return totals;
}

StockSummaryReportCubit::StockSummaryReportCubit(const ReportSources& sources)
    : ReportCubit<StockSummaryReportState>(
          StockSummaryReportState{}, sources,
          [&reports = sources.reports, businessId = sources.businessId](
              const PeriodBounds&, const StockSummaryReportState&,
              std::function<void(const QList<StockSummaryRow>&)> deliver) {
              // Neither the period nor the state reaches the query, so the search runs on rows
              // already held.
              return asSubscription(queryStockSummaryReport(reports, businessId, std::move(deliver)));
          }) {}

void StockSummaryReportCubit::onRows(StockSummaryReportState& state) {
    if (state.isSearching) state.filteredRows = stockSummaryMatches(state.rows, state.searchText);
}

void StockSummaryReportCubit::searchStockSummaryReport(const QString& text) {
    if (isClosed()) return;
    StockSummaryReportState next = state();
    next.isSearching = !text.isEmpty();
    next.message.clear();
    if (next.isSearching) {
        next.filteredRows = stockSummaryMatches(next.rows, text);
        next.searchText = text;
    } else {
        next.filteredRows.clear();
        next.searchText.clear();
    }
    emitState(std::move(next));
}

// The flag goes up before the loading state is emitted, so a listener that calls back in cannot
// start a second job. The job gets all rows, even while a search narrows the table. It must call
// its finished callback, since only that lowers the flag.
void StockSummaryReportCubit::exportStockSummaryReport(const ExportJob& job) {
    if (isClosed() || exporting_ || !job) return;
    exporting_ = true;
    StockSummaryReportState next = state();
    next.status = StockSummaryReportStatus::loading;
    next.message.clear();
    next.pdfProgress = {};
    emitState(std::move(next));
    QPointer<StockSummaryReportCubit> self(this);
    job(
        state().rows,
        [self](PdfPageCursor progress) {
            // The job may outlive the cubit, and the QPointer is null by then. Progress arriving
            // after the finish is dropped, so (0, 0) stays.
            if (!self || self->isClosed() || !self->exporting_) return;
            StockSummaryReportState next = self->state();
            next.pdfProgress = progress;
            next.message.clear();
            self->emitState(std::move(next));
        },
        [self] {
            if (!self || self->isClosed()) return;
            self->exporting_ = false;
            StockSummaryReportState next = self->state();
            next.pdfProgress = {};
            next.message.clear();
            next.status = StockSummaryReportStatus::initial;
            self->emitState(std::move(next));
        });
}

}  // namespace reports
