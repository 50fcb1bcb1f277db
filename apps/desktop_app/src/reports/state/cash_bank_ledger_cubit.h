#pragma once
// "cash_bank_ledger": the ledger of one pay mode over a period (its opening row, then every
// movement), the cash pay mode chosen whenever the pay modes arrive.
#include "reports/state/report_cubit.h"

#include "settings/data/pay_mode_repository.h"

namespace reports {

enum class CashAndBankLedgerReportStatus { loading, initial };

struct CashAndBankLedgerReportState
    : ReportState<CashAndBankLedgerReportStatus::initial, settings::PayModeLedgerEntry, ReportPeriodKind::monthToDate> {
    QList<settings::PayMode> payModes;
    settings::PayMode selectedPayMode;
    bool operator==(const CashAndBankLedgerReportState&) const = default;
};

// Money in minus money out over all rows, the opening row included: the balance at the period's end.
double cashAndBankLedgerBalance(const QList<settings::PayModeLedgerEntry>& rows);

class CashAndBankLedgerReportCubit : public ReportCubit<CashAndBankLedgerReportState> {
    Q_OBJECT
public:
    CashAndBankLedgerReportCubit(const ReportSources& sources, settings::PayModeRepository& payModes);
    ~CashAndBankLedgerReportCubit() override;

    // Keeps the chosen pay mode.
    void loadCashAndBankLedgerReport(const uikit::DateRange& period) { load(period); }
    // Keeps the period.
    void selectPayMode(const settings::PayMode& payMode);

private:
    database::engine::WatchSubscription payModesWatch_;
};

}  // namespace reports
