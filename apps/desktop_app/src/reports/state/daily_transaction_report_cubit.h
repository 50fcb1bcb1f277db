#pragma once
// "daily_transaction_report": the vouchers, cash movements and transfers of a period by date.
#include "reports/data/daily_transaction_queries.h"
#include "reports/state/report_cubit.h"

namespace reports {

enum class DailyTransactionStatus { initial, loading };

using DailyTransactionReportState =
    ReportState<DailyTransactionStatus::initial, DailyTransactionRow, ReportPeriodKind::monthToDate>;

class DailyTransactionReportCubit : public ReportCubit<DailyTransactionReportState> {
    Q_OBJECT
public:
    DailyTransactionReportCubit(ReportRepository& reports, accounts::BusinessProfileStore& businesses,
                                const QString& businessId);
    void loadDailyTransactionReport(const uikit::DateRange& period) { load(period); }

protected:
    // The business in, the rows held show (none at first) while the first answer comes.
    void onBusiness(DailyTransactionReportState& state) override { state.status = DailyTransactionStatus::initial; }
};

}  // namespace reports
