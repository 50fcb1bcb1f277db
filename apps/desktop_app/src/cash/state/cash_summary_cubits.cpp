/*
 * Keeps the cash in hand and cash flow figures current by holding repository watches whose
 * callbacks copy the state, change one member and emit it. Loading a period stores the range,
 * cancels the old watches and opens new ones with bounds that depend on the date-wise flag. That
 * flag is read when a load runs, so a caller that changes it must load again for the bounds to
 * follow.
 */
#include "cash/state/cash_summary_cubits.h"
#include "uikit/state_member.h"

namespace cash {

// Steps back one calendar day before taking the day's end, so a period that starts on the 10th
// gives the last moment of the 9th.
qint64 previousDayEndMs(const uikit::DateRange& range) {
    return uikit::endOfDay(range.from.addDays(-1)).toMSecsSinceEpoch();
}

bool isCashInHandMode(const QString& mode) {
    return mode == QLatin1String("cash") || mode == QLatin1String("bank") || mode == QLatin1String("mobile_banking");
}

CashInHandCubit::CashInHandCubit(CashFigureRepository& figures, QString businessId, QString mode,
                                 std::optional<uikit::DateRange> range, QObject* parent)
    : core::Cubit<CashInHandState>(
          CashInHandState{.dateRange = range.value_or(uikit::todayDateRange()), .mode = std::move(mode)}, parent),
      figures_(figures),
      businessId_(std::move(businessId)) {
    loadCashInHand(state().dateRange);
}

// The range is emitted first because the callbacks build on state() and would otherwise carry the
// old range along. The earlier summary stays in the state until the new watch delivers.
void CashInHandCubit::loadCashInHand(const uikit::DateRange& range) {
    emitState(uikit::withMember(state(), &CashInHandState::dateRange, range));
    // Cancelled before the new ones open, so no figure of an earlier period arrives afterwards.
    period_.cancel();
    previousDay_.cancel();
    const bool filtered = state().isDateWiseFilter;
    // Missing bounds ask for the figures of all time, which is what an unfiltered screen shows.
    const std::optional<qint64> from = filtered ? std::optional(periodStartMs(range)) : std::nullopt;
    const std::optional<qint64> to = filtered ? std::optional(periodEndMs(range)) : std::nullopt;
    period_ =
        figures_.watchCashSummaryByMode(businessId_, state().mode, from, to, [this](const CashInHandSummary& summary) {
            emitState(uikit::withMember(state(), &CashInHandState::summary, summary));
        });
    // Has no lower bound, so the balance covers everything up to the day before the period. The
    // watch also runs while the filter is off, and its callback then stores 0.
    previousDay_ = figures_.watchCashSummaryByMode(businessId_, state().mode, std::nullopt, previousDayEndMs(range),
                                                   [this](const CashInHandSummary& summary) {
                                                       CashInHandState s = state();
                                                       s.previousDayCash = s.isDateWiseFilter ? summary.balance() : 0.0;
                                                       emitState(s);
                                                   });
}

// Sets the flag only; the running watches keep the bounds they were opened with until
// loadCashInHand is called.
void CashInHandCubit::setDateWiseFilter(bool on) {
    emitState(uikit::withMember(state(), &CashInHandState::isDateWiseFilter, on));
}

void CashInHandCubit::close() {
    period_.cancel();
    previousDay_.cancel();
}

CashFlowCubit::CashFlowCubit(CashFigureRepository& figures, QString businessId, QObject* parent)
    : core::Cubit<CashFlowState>(CashFlowState{.dateRange = uikit::todayDateRange()}, parent),
      figures_(figures),
      businessId_(std::move(businessId)) {
    loadCashFlow(state().dateRange);
}

// Follows the same order as the cash in hand load, but with a single watch and no pay-mode kind.
void CashFlowCubit::loadCashFlow(const uikit::DateRange& range) {
    emitState(uikit::withMember(state(), &CashFlowState::dateRange, range));
    watch_.cancel();
    const bool filtered = state().isDateWiseFilter;
    watch_ = figures_.watchCashFlowSummary(businessId_, filtered ? std::optional(periodStartMs(range)) : std::nullopt,
                                           filtered ? std::optional(periodEndMs(range)) : std::nullopt,
                                           [this](const CashInHandSummary& summary) {
                                               emitState(uikit::withMember(state(), &CashFlowState::summary, summary));
                                           });
}

void CashFlowCubit::setDateWiseFilter(bool on) {
    emitState(uikit::withMember(state(), &CashFlowState::isDateWiseFilter, on));
}

void CashFlowCubit::close() { watch_.cancel(); }

}  // namespace cash
