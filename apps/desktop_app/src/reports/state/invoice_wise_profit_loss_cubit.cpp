/*
 * Keeps the first page of a period's invoice profit rows and, beside it, the number of invoices in
 * the whole list. A new period or search text goes through reload, which numbers the load and
 * starts two reads, rows and count, that may answer in either order. onRows and the count callback
 * compare that number, so a count is published only beside rows of its own load.
 */
#include "reports/state/invoice_wise_profit_loss_cubit.h"

namespace reports {

// The base is built before reports_, so the rows' read binds sources.reports itself, and the first
// reload waits for the body.
InvoiceWiseProfitLossCubit::InvoiceWiseProfitLossCubit(const ReportSources& sources)
    : ReportCubit(
          sources,
          [&reports = sources.reports](const PeriodBounds& bounds, const InvoiceWiseProfitLossState& state,
                                       auto deliver) {
              return watchInvoiceWiseProfitLossFirstRows(reports, bounds.start, bounds.end, state.searchText.toLower(),
                                                         kPageSize, std::move(deliver));
          },
          false),
      reports_(sources.reports) {
    reload(state().period, QString());
}

InvoiceWiseProfitLossCubit::~InvoiceWiseProfitLossCubit() { countWatch_.cancel(); }

void InvoiceWiseProfitLossCubit::loadInvoiceWiseProfitLoss(const uikit::DateRange& period) {
    reload(period, state().searchText);
}

void InvoiceWiseProfitLossCubit::applyInvoiceWiseSearch(const QString& text) {
    if (isClosed() || text == state().searchText) return;
    InvoiceWiseProfitLossState next = state();
    next.message.clear();
    next.searching = !text.isEmpty();
    next.searchText = text;
    // The text must be in the state before reload: the rows' read takes its search from there.
    emitState(std::move(next));
    // The period last asked for, not the state's: during a load the state still shows the older
    // one, and searching then would return to it.
    reload(countedPeriod_, text);
}

database::engine::PagedQuery InvoiceWiseProfitLossCubit::pages(bool searched) const {
    const PeriodBounds bounds = periodBounds(countedPeriod_);
    return reports_.pagedRows(
        invoiceWiseProfitLossPages(bounds.start, bounds.end, searched ? state().searchText.toLower() : QString()));
}

database::engine::WatchSubscription InvoiceWiseProfitLossCubit::readEveryRow(
    ReportRepository::RowsCallback<InvoiceWiseProfitLossRow> onRows, ReportRepository::ErrorCallback onError) const {
    const PeriodBounds bounds = periodBounds(countedPeriod_);
    const ReportQuery query = invoiceWiseProfitLossQuery(bounds.start, bounds.end);
    return reports_.database().readMapped<QList<InvoiceWiseProfitLossRow>>(
        query.sql, query.params, invoiceWiseProfitLossRowsOf, std::move(onRows), std::move(onError));
}

void InvoiceWiseProfitLossCubit::reload(const uikit::DateRange& period, const QString& search) {
    if (isClosed()) return;
    countWatch_.cancel();
    // The period and number of the load (the state shows the last one until it answers).
    countedPeriod_ = period;
    const quint64 loads = ++loads_;
    loadCount_.reset();
    loadHoldingShown(period);
    countWatch_ = reports_.pagedRows(invoiceWiseProfitLossPages(periodBounds(period).start, periodBounds(period).end,
                                                                search.toLower()))
                      .watchCount([this, loads](int count) {
                          if (isClosed() || loads != loads_) return;
                          // The count came before its rows: it waits in loadCount_ for onRows, as
                          // the rows shown still belong to an older load.
                          if (state().rowsOfLoad != loads) {
                              loadCount_ = count;
                              return;
                          }
                          InvoiceWiseProfitLossState next = state();
                          next.count = count;
                          next.message.clear();
                          emitState(std::move(next));
                      });
}

void InvoiceWiseProfitLossCubit::onRows(InvoiceWiseProfitLossState& state) {
    takeHeldPeriod(state);
    // Only a load's first rows set the count. With 100 rows and a held count of 250 it becomes
    // 250; with none held it is 100 until the count's own answer replaces it.
    if (state.rowsOfLoad != loads_) state.count = loadCount_.value_or(int(state.rows.size()));
    state.rowsOfLoad = loads_;
}

}  // namespace reports
