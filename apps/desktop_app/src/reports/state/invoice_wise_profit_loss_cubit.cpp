#include "reports/state/invoice_wise_profit_loss_cubit.h"

namespace reports {

QList<InvoiceWiseProfitLossRow> invoiceWiseSearchMatches(const QList<InvoiceWiseProfitLossRow>& rows,
                                                         const QString& text) {
    const QString needle = text.toLower();
    QList<InvoiceWiseProfitLossRow> matches;
    for (const InvoiceWiseProfitLossRow& row : rows)
        if (row.invoiceNo.toLower().contains(needle)) matches.append(row);
    return matches;
}

InvoiceWiseProfitLossCubit::InvoiceWiseProfitLossCubit(ReportRepository& reports,
                                                       accounts::BusinessProfileStore& businesses,
                                                       const QString& businessId)
    : ReportCubit(businesses, businessId,
                  [&reports](const PeriodBounds& bounds, const InvoiceWiseProfitLossState&, auto deliver) {
                      return watchInvoiceWiseProfitLossRows(reports, bounds.start, bounds.end, std::move(deliver));
                  }) {}

void InvoiceWiseProfitLossCubit::loadInvoiceWiseProfitLoss(const uikit::DateRange& period) {
    if (isClosed()) return;
    const InvoiceWiseProfitLossState held = state();
    loadedPeriod_ = period;
    // The frame's load with the status and period kept: nothing changes until the answer.
    load(period, [held](InvoiceWiseProfitLossState& next) {
        next.status = held.status;
        next.period = held.period;
    });
}

void InvoiceWiseProfitLossCubit::applyInvoiceWiseSearch(const QString& text) {
    if (isClosed()) return;
    InvoiceWiseProfitLossState next = state();
    next.message.clear();
    next.searching = !text.isEmpty();
    next.searchText = text;
    next.filteredRows = text.isEmpty() ? QList<InvoiceWiseProfitLossRow>{} : invoiceWiseSearchMatches(next.rows, text);
    emitState(std::move(next));
}

void InvoiceWiseProfitLossCubit::onRows(InvoiceWiseProfitLossState& state) {
    if (loadedPeriod_) state.period = *loadedPeriod_;
    if (state.searching) state.filteredRows = invoiceWiseSearchMatches(state.rows, state.searchText);
}

}  // namespace reports
