/*
 * Narrows the register report in two stages: a load queries the rows by period, counter, user and
 * open or closed status, and the text search then filters the rows already held in the state. The
 * lists of users and counters come through watches of their own and are copied into the state
 * without starting a load. Totals are summed over whichever rows the caller passes in.
 */
#include "reports/state/cash_register_report_cubit.h"

namespace reports {

QList<cash::CashRegisterReportRow> visibleRegisterRows(const CashRegisterReportState& state) {
    if (state.searchText.isEmpty()) return state.rows;
    const QString text = state.searchText.toLower();
    return rowsWhere(state.rows, [&](const cash::CashRegisterReportRow& row) {
        // A row without a counter gets an empty string, which never contains the non-empty text.
        // Counters match on part of the number: "1" finds 1, 10 and 21.
        const QString counter = row.counterNo ? QString::number(*row.counterNo) : QString();
        return row.openingUserName.toLower().contains(text) ||
               row.closingUserName.value_or(QString()).toLower().contains(text) || counter.contains(text);
    });
}

// Negative when the closing balance falls short: 950 against a calculated 1000 gives -50.
double registerDifference(const cash::CashRegisterReportRow& row) {
    return row.closingBalance - row.calculatedClosingAmount;
}

CashRegisterReportTotals cashRegisterReportTotals(const QList<cash::CashRegisterReportRow>& rows) {
    CashRegisterReportTotals t;
    for (const cash::CashRegisterReportRow& row : rows) {
        t.openingBalance += row.openingBalance;
        t.calculatedClosingAmount += row.calculatedClosingAmount;
        t.physicalClosingBalance += row.closingBalance;
        t.difference += registerDifference(row);
    }
    // Judged on the sum, not row by row: differences of -50 and 50 add up to 0, which counts as
    // not negative.
    t.differenceNotNegative = t.difference >= 0;
    return t;
}

CashRegisterReportCubit::CashRegisterReportCubit(cash::CashRegisterRepository& registers,
                                                 cash::CashCounterRepository& counters, RegisterReportUsersWatch users,
                                                 accounts::BusinessProfileStore& businesses, const QString& businessId)
    : ReportCubit<CashRegisterReportState>(
          CashRegisterReportState{}, businesses, businessId,
          [&registers, businessId](const PeriodBounds& bounds, const CashRegisterReportState& state,
                                   std::function<void(const QList<cash::CashRegisterReportRow>&)> deliver) {
              // Stays empty for a filter other than open or closed, so no status is asked for.
              std::optional<bool> open;
              if (state.statusFilter == uikit::OptionKey::open) open = true;
              if (state.statusFilter == uikit::OptionKey::closed) open = false;
              return asSubscription(registers.watchCashRegisterReportRows(
                  businessId, state.selectedCounter ? std::optional<QString>(state.selectedCounter->id) : std::nullopt,
                  bounds.end, bounds.start, open,
                  state.selectedUser ? std::optional<QString>(state.selectedUser->id) : std::nullopt,
                  [deliver](const std::vector<cash::CashRegisterReportRow>& rows) {
                      deliver(QList<cash::CashRegisterReportRow>(rows.begin(), rows.end()));
                  }));
          }) {
    // The users watch is optional; without it the state's user list isn't filled from here.
    if (users)
        usersWatch_ = users(businessId, [this](const QList<RegisterReportUser>& list) {
            if (isClosed()) return;
            CashRegisterReportState next = state();
            next.users = list;
            emitState(std::move(next));
        });
    countersWatch_ = counters.watchCashCounters(businessId, [this](const std::vector<cash::CashCounterStatus>& list) {
        if (isClosed()) return;
        CashRegisterReportState next = state();
        next.counters = QList<cash::CashCounterStatus>(list.begin(), list.end());
        emitState(std::move(next));
    });
}

CashRegisterReportCubit::~CashRegisterReportCubit() {
    usersWatch_.cancel();
    countersWatch_.cancel();
}

void CashRegisterReportCubit::loadCashRegisterReport(const Load& l) {
    // The change holds l by reference, so it must run before load returns.
    load(l.period.value_or(state().period), [&l](CashRegisterReportState& s) {
        // Clearing wins over a given user, and with neither the earlier choice stays; the counter
        // follows the same rule.
        if (l.clearUser) s.selectedUser.reset();
        else if (l.user) s.selectedUser = l.user;
        if (l.clearCounter) s.selectedCounter.reset();
        else if (l.counter) s.selectedCounter = l.counter;
        if (l.statusFilter) s.statusFilter = *l.statusFilter;
    });
}

void CashRegisterReportCubit::cashRegisterReportSetFilter(const QString& text) {
    if (isClosed()) return;
    CashRegisterReportState next = state();
    next.searchText = text;
    next.searching = !text.isEmpty();
    emitState(std::move(next));
}

}  // namespace reports
