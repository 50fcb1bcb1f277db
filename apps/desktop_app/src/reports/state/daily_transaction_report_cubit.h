#pragma once
// "daily_transaction_report": the vouchers, cash movements and transfers of a period by date.
#include "reports/data/daily_transaction_queries.h"
#include "reports/state/report_cubit.h"

namespace reports {

enum class DailyTransactionStatus { initial, loading };

// `rows` are the first page of the period's rows and `count` the number of every one of them; both
// answer once per load. Later pages are read as the list needs them (`pages()`), so a year's
// 200,000 rows are never held. The count is the totals of its loads (`ReportLoads`).
struct DailyTransactionReportState
    : ReportState<DailyTransactionStatus::initial, DailyTransactionRow, ReportPeriodKind::monthToDate>, ReportLoads {
    int count = 0;
    bool operator==(const DailyTransactionReportState&) const = default;
};

class DailyTransactionReportCubit : public ReportCubit<DailyTransactionReportState> {
    Q_OBJECT
public:
    // The rows of the first page, and of each page the list reads after it.
    static constexpr int kPageSize = 100;

    DailyTransactionReportCubit(const ReportSources& sources);
    void loadDailyTransactionReport(const uikit::DateRange& period);
    // Every row of the state's period, in pages.
    database::engine::PagedQuery pages() const;

protected:
    // The business in, the rows held show (none at first) while the first answer comes.
    void onBusiness(DailyTransactionReportState& state) override { state.status = DailyTransactionStatus::initial; }
    void onRows(DailyTransactionReportState& state) override { state.rowsOfLoad = state.loads; }

private:
    ReportRepository& reports_;
    QString businessId_;
};

}  // namespace reports
