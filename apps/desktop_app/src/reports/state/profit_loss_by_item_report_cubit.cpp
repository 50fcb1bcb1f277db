/*
 * Keeps the first page of a period's products live and narrows it by search and profit filter in
 * one of two ways: in memory while that page holds every product, else through a second watch that
 * reads the matches in SQL. Each new answer and each change of search or filter passes through
 * follow(), which picks the way and starts or ends the second watch. The number `list` ties an
 * answer to the period, search and filter it was asked for.
 */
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

ProfitLossByItemReportCubit::ProfitLossByItemReportCubit(const ReportSources& sources)
    : ReportCubit(sources,
                  // The answer comes later, on the client's thread: the cubit is whole by then.
                  [this, &reports = sources.reports](const PeriodBounds& bounds, const ProfitLossByItemReportState&,
                                                     auto deliver) {
                      // Asked without search or filter, so `rows` stay the period's own first page
                      // whatever the user narrows by.
                      return watchProfitLossByItemFirstPage(
                          reports, bounds.start, bounds.end, QString(), uikit::OptionKey::all, kPageSize,
                          [this, deliver = std::move(deliver)](const ProfitLossByItemFirstPage& page) {
                              // Set before deliver(), which runs onRows() and follow(), and
                              // follow() reads this count.
                              everyCount_ = page.count;
                              deliver(page.rows);
                          });
                  }),
      reports_(sources.reports),
      listPeriod_(state().period) {}

// The matches' callback holds a bare `this`, so its watch ends before the members go.
ProfitLossByItemReportCubit::~ProfitLossByItemReportCubit() { matchesWatch_.cancel(); }

void ProfitLossByItemReportCubit::loadProfitLossByItemReport(const uikit::DateRange& period) {
    if (isClosed()) return;
    matchesWatch_.cancel();
    followed_ = kNoList;
    // Kept apart from state().period, which still shows the former period until the first answer;
    // follow() and pages() need the new one already.
    listPeriod_ = period;
    // A new number also makes a late answer for the former period's matches fail its check in
    // follow().
    loadHoldingShown(period, [](ProfitLossByItemReportState& next) { ++next.list; });
}

void ProfitLossByItemReportCubit::applyItemSearchAndFilter(uikit::OptionKey choice, const QString& text) {
    if (isClosed()) return;
    ProfitLossByItemReportState next = state();
    next.message.clear();
    next.searching = !text.isEmpty();
    next.searchText = text;
    ++next.list;
    if (!text.isEmpty() || choice != uikit::OptionKey::all) {
        // When not every row is held, the former matches stay in place until the SQL answer; until
        // then matchesOfList differs from list.
        if (next.holdsEveryRow()) next.filteredRows = profitLossItemMatchesOf(next.rows, text, choice);
        next.filtering = choice != uikit::OptionKey::all;
        next.profitFilter = choice;
    } else {
        next.filteredRows.clear();
        next.filtering = false;
        next.profitFilter = uikit::OptionKey::all;
    }
    // Must come after the fields and the number are set, since it reads them and writes the count
    // into the same state before it is published.
    follow(next);
    emitState(std::move(next));
}

database::engine::PagedQuery ProfitLossByItemReportCubit::pages() const {
    const PeriodBounds bounds = periodBounds(listPeriod_);
    return reports_.pagedRows(profitLossByItemPages(bounds.start, bounds.end, state().searchText, state().profitFilter));
}

void ProfitLossByItemReportCubit::onRows(ProfitLossByItemReportState& state) {
    takeHeldPeriod(state);
    // With a full first page, filteredRows are left alone here: they belong to the matches' watch.
    if (state.holdsEveryRow() && (state.searching || state.filtering))
        state.filteredRows = profitLossItemMatchesOf(state.rows, state.searchText, state.profitFilter);
    follow(state);
}

void ProfitLossByItemReportCubit::follow(ProfitLossByItemReportState& state) {
    // No second watch is needed here. With 40 products of which 7 match, the count is 7; with 250
    // products and no search, 100 rows are held and the count is everyCount_, 250.
    if (state.holdsEveryRow() || !(state.searching || state.filtering)) {
        matchesWatch_.cancel();
        followed_ = kNoList;
        state.count = state.holdsEveryRow() ? int(state.shownRows().size()) : everyCount_;
        state.countOfList = state.matchesOfList = state.list;
        return;
    }
    // Live answers of the first page come here again under the same number; the running watch
    // already follows that list.
    if (followed_ == state.list) return;
    followed_ = state.list;
    const PeriodBounds bounds = periodBounds(listPeriod_);
    const quint64 list = state.list;
    matchesWatch_ = watchProfitLossByItemFirstPage(
        reports_, bounds.start, bounds.end, state.searchText, state.profitFilter, kPageSize,
        [this, list](const ProfitLossByItemFirstPage& page) {
            // Drops an answer to an earlier search. `this->` is needed because the parameter hides
            // state().
            if (isClosed() || list != this->state().list) return;
            ProfitLossByItemReportState next = this->state();
            next.filteredRows = page.rows;
            next.count = page.count;
            next.countOfList = next.matchesOfList = list;
            next.message.clear();
            emitState(std::move(next));
        });
}

}  // namespace reports
