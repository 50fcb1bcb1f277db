#include "reports/state/profit_loss_by_item_report_cubit.h"

namespace reports {

bool profitLossItemMatches(const ProfitLossByItemReportRow& row, const QString& text, uikit::OptionKey choice) {
    const QString needle = text.toLower();
    const bool textMatches = row.productName.toLower().contains(needle) || row.brandName.toLower().contains(needle) ||
                             row.barcode.toLower().contains(needle);
    if (!textMatches) return false;
    if (choice == uikit::OptionKey::profit) return row.netProfit > 0;
    if (choice == uikit::OptionKey::loss) return row.netProfit <= 0;
    return true;
}

QList<ProfitLossByItemReportRow> profitLossItemMatchesOf(const QList<ProfitLossByItemReportRow>& rows,
                                                         const QString& text, uikit::OptionKey choice) {
    return rowsWhere(rows,
                     [&](const ProfitLossByItemReportRow& row) { return profitLossItemMatches(row, text, choice); });
}

ProfitLossByItemReportCubit::ProfitLossByItemReportCubit(ReportRepository& reports,
                                                         accounts::BusinessProfileStore& businesses,
                                                         const QString& businessId)
    : ReportCubit(businesses, businessId, periodWatch(reports, &watchProfitLossByItemRows)) {}

void ProfitLossByItemReportCubit::loadProfitLossByItemReport(const uikit::DateRange& period) {
    loadHoldingShown(period);
}

void ProfitLossByItemReportCubit::applyItemSearchAndFilter(uikit::OptionKey choice, const QString& text) {
    if (isClosed()) return;
    ProfitLossByItemReportState next = state();
    next.message.clear();
    next.searching = !text.isEmpty();
    next.searchText = text;
    if (!text.isEmpty() || choice != uikit::OptionKey::all) {
        next.filteredRows = profitLossItemMatchesOf(next.rows, text, choice);
        next.filtering = choice != uikit::OptionKey::all;
        next.profitFilter = choice;
    } else {
        next.filteredRows.clear();
        next.filtering = false;
        next.profitFilter = uikit::OptionKey::all;
    }
    emitState(std::move(next));
}

void ProfitLossByItemReportCubit::onRows(ProfitLossByItemReportState& state) {
    takeHeldPeriod(state);
    if (state.searching || state.filtering)
        state.filteredRows = profitLossItemMatchesOf(state.rows, state.searchText, state.profitFilter);
}

}  // namespace reports
