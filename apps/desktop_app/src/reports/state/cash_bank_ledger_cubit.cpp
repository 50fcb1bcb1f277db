/*
 * Shows one pay mode's ledger for a period and adds up its closing balance. The read takes the pay
 * mode from the state, so a new list or a new choice is emitted first and loaded afterwards; the
 * other way round, the load could still read the previous pay mode.
 */
#include "reports/state/cash_bank_ledger_cubit.h"

namespace reports {

// An opening row of 100 in, then 30 out and 5 in, gives 75; no rows give 0.
double cashAndBankLedgerBalance(const QList<settings::PayModeLedgerEntry>& rows) {
    double balance = 0;
    for (const settings::PayModeLedgerEntry& row : rows) balance += row.inAmount - row.outAmount;
    return balance;
}

CashAndBankLedgerReportCubit::CashAndBankLedgerReportCubit(const ReportSources& sources,
                                                           settings::PayModeRepository& payModes)
    : ReportCubit<CashAndBankLedgerReportState>(
          CashAndBankLedgerReportState{}, sources,
          [&payModes, businessId = sources.businessId](
              const PeriodBounds& bounds, const CashAndBankLedgerReportState& state,
              std::function<void(const QList<settings::PayModeLedgerEntry>&)> deliver) {
              // This read takes the start before the end, unlike the report queries.
              return asSubscription(payModes.watchPayModeLedger(
                  state.selectedPayMode.id, bounds.start, bounds.end,
                  [deliver](const std::vector<settings::PayModeLedgerEntry>& rows) {
                      deliver(QList<settings::PayModeLedgerEntry>(rows.begin(), rows.end()));
                  },
                  {}, businessId));
          },
          false) {
    // Every list of pay modes (any change of the table) goes back to the cash pay mode.
    payModesWatch_ = payModes.watchPayModes([this](const std::vector<settings::PayMode>& list) {
        // An empty list changes nothing and starts no load, so the pay mode already selected
        // stays.
        if (isClosed() || list.empty()) return;
        CashAndBankLedgerReportState next = state();
        next.payModes = QList<settings::PayMode>(list.begin(), list.end());
        next.selectedPayMode = settings::findCashPayMode(list);
        emitState(std::move(next));
        load(state().period);
    });
}

// The watch's callback holds this cubit, so it is cancelled before the cubit goes.
CashAndBankLedgerReportCubit::~CashAndBankLedgerReportCubit() { payModesWatch_.cancel(); }

void CashAndBankLedgerReportCubit::selectPayMode(const settings::PayMode& payMode) {
    if (isClosed()) return;
    CashAndBankLedgerReportState next = state();
    next.selectedPayMode = payMode;
    emitState(std::move(next));
    load(state().period);
}

}  // namespace reports
