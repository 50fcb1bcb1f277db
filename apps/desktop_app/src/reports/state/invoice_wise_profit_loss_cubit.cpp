#include "reports/state/invoice_wise_profit_loss_cubit.h"

namespace reports {

QList<InvoiceWiseProfitLossRow> invoiceWiseSearchMatches(const QList<InvoiceWiseProfitLossRow>& rows,
                                                         const QString& text) {
    const QString needle = text.toLower();
    return rowsWhere(rows,
                     [&](const InvoiceWiseProfitLossRow& row) { return row.invoiceNo.toLower().contains(needle); });
}

InvoiceWiseProfitLossCubit::InvoiceWiseProfitLossCubit(ReportRepository& reports,
                                                       accounts::BusinessProfileStore& businesses,
                                                       const QString& businessId)
    : ReportCubit(businesses, businessId, periodWatch(reports, &watchInvoiceWiseProfitLossRows)) {}

void InvoiceWiseProfitLossCubit::loadInvoiceWiseProfitLoss(const uikit::DateRange& period) { loadHoldingShown(period); }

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
    takeHeldPeriod(state);
    if (state.searching) state.filteredRows = invoiceWiseSearchMatches(state.rows, state.searchText);
}

}  // namespace reports
