#pragma once
// "cash_bank_accounts": every pay mode's balance before a chosen moment, and their total.
#include "reports/data/cash_bank_accounts_queries.h"
#include "reports/state/report_cubit.h"

namespace reports {

enum class CashAndBankAccountsReportStatus { loading, initial };

// The balance date at both ends: at first the moment the state object is made.
struct CashAndBankAccountsState
    : ReportState<CashAndBankAccountsReportStatus::initial, CashAndBankAccountsRow, ReportPeriodKind::atDate> {
    QDateTime date() const { return period.to; }
    bool operator==(const CashAndBankAccountsState&) const = default;
};

class CashAndBankAccountsCubit : public ReportCubit<CashAndBankAccountsState> {
    Q_OBJECT
public:
    CashAndBankAccountsCubit(const ReportSources& sources);
    // A picked day loads at its end (`reportAtDate`).
    void loadCashAndBankAccounts(const QDateTime& date) { load({date, date}); }
};

}  // namespace reports
