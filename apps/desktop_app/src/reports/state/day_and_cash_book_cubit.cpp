/*
 * Runs the Cash Book and the Day Book through the same reads, told apart by one flag that goes to
 * the first page, the totals and the later pages alike. All three must get the same flag, period
 * and business, or the totals would not match the rows listed.
 */
#include "reports/state/day_and_cash_book_cubit.h"

namespace reports {

DayAndCashBookReportCubit::DayAndCashBookReportCubit(bool isDayBook, const ReportSources& sources)
    : ReportCubit<DayAndCashBookReportState>(
          DayAndCashBookReportState{}, sources,
          [&reports = sources.reports, businessId = sources.businessId, isDayBook](
              const PeriodBounds& bounds, const DayAndCashBookReportState&,
              std::function<void(const QList<DayAndCashBookRow>&)> deliver) {
              // The flag is a captured copy, as the member is not yet set when the base receives
              // this function.
              return asSubscription(watchDayAndCashBookFirstRows(reports, bounds.end, isDayBook, bounds.start,
                                                                 businessId, kPageSize, std::move(deliver)));
          },
          false),
      reports_(sources.reports),
      businessId_(sources.businessId),
      isDayBook_(isDayBook) {
    loadDayAndCashBookReport(state().period);
}

void DayAndCashBookReportCubit::loadDayAndCashBookReport(const uikit::DateRange& period) {
    loadWithTotals(period, {}, [this](const PeriodBounds& bounds, quint64 loads) {
        // The load's number goes with the callback, tying the totals to the load that asked for
        // them.
        return readDayAndCashBookTotals(reports_, bounds.end, isDayBook_, bounds.start, businessId_,
                                        totalsOfLoad<DayAndCashBookTotals>(loads));
    });
}

database::engine::PagedQuery DayAndCashBookReportCubit::pages() const {
    const PeriodBounds bounds = periodBounds(state().period);
    return reports_.pagedRows(dayAndCashBookPages(bounds.end, isDayBook_, bounds.start, businessId_));
}

}  // namespace reports
