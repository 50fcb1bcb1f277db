/*
 * Reads a period in two parts: the base cubit's watch brings the first page of rows, and a
 * separate read brings the count of all of them. Both belong to one numbered load, which keeps a
 * late count from an earlier period out of the state. Further pages come from a query built on
 * demand.
 */
#include "reports/state/daily_transaction_report_cubit.h"

namespace reports {

DailyTransactionReportCubit::DailyTransactionReportCubit(const ReportSources& sources)
    : ReportCubit<DailyTransactionReportState>(
          DailyTransactionReportState{}, sources,
          [&reports = sources.reports, businessId = sources.businessId](
              const PeriodBounds& bounds, const DailyTransactionReportState&,
              std::function<void(const QList<DailyTransactionRow>&)> deliver) {
              return asSubscription(watchDailyTransactionFirstRows(reports, bounds.end, bounds.start, businessId,
                                                                   kPageSize, std::move(deliver)));
          },
          false),
      reports_(sources.reports),
      businessId_(sources.businessId) {
    // Loads from the body because the count read uses the two members above, which are not yet set
    // while the base is constructed.
    loadDailyTransactionReport(state().period);
}

void DailyTransactionReportCubit::loadDailyTransactionReport(const uikit::DateRange& period) {
    loadWithTotals(period, {}, [this](const PeriodBounds& bounds, quint64 loads) {
        return readDailyTransactionCount(reports_, bounds.end, bounds.start, businessId_,
                                         [this, loads](const int& count) {
                                             // A count asked for by load 1 that arrives when the
                                             // state is at load 2 is dropped.
                                             if (isClosed() || loads != state().loads) return;
                                             DailyTransactionReportState next = state();
                                             next.count = count;
                                             // Marks which load the count belongs to.
                                             next.totalsOfLoad = loads;
                                             emitState(std::move(next));
                                         });
    });
}

database::engine::PagedQuery DailyTransactionReportCubit::pages() const {
    const PeriodBounds bounds = periodBounds(state().period);
    return reports_.pagedRows(dailyTransactionPages(bounds.end, bounds.start, businessId_));
}

}  // namespace reports
