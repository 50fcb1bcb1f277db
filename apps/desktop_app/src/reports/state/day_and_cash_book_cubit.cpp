/*
 * Reads either the Day Book or the Cash Book through one set of queries, with isDayBook passed to
 * each of them. A load asks for the first page and the totals of the same bounds, and pages()
 * rebuilds those bounds from the state's period for the rest of the list. The flag is taken once
 * at construction, so rows, totals and pages always belong to the same book.
 */
#include "reports/state/day_and_cash_book_cubit.h"

namespace reports {

DayAndCashBookReportCubit::DayAndCashBookReportCubit(ReportRepository& reports,
                                                     accounts::BusinessProfileStore& businesses,
                                                     const QString& businessId, bool isDayBook)
    : ReportCubit<DayAndCashBookReportState>(
          DayAndCashBookReportState{}, businesses, businessId,
          [&reports, businessId, isDayBook](const PeriodBounds& bounds, const DayAndCashBookReportState&,
                                            std::function<void(const QList<DayAndCashBookRow>&)> deliver) {
              return asSubscription(watchDayAndCashBookFirstRows(reports, bounds.end, isDayBook, bounds.start,
                                                                 businessId, kPageSize, std::move(deliver)));
          },
          false),
      reports_(reports),
      businessId_(businessId),
      isDayBook_(isDayBook) {
    // The totals query uses reports_, businessId_ and isDayBook_, so the first load waits until
    // all three are initialised.
    loadDayAndCashBookReport(state().period);
}

void DayAndCashBookReportCubit::loadDayAndCashBookReport(const uikit::DateRange& period) {
    loadWithTotals(period, {}, [this](const PeriodBounds& bounds, quint64 loads) {
        return readDayAndCashBookTotals(reports_, bounds.end, isDayBook_, bounds.start, businessId_,
                                        totalsOfLoad<DayAndCashBookTotals>(loads));
    });
}

database::engine::PagedQuery DayAndCashBookReportCubit::pages() const {
    const PeriodBounds bounds = periodBounds(state().period);
    return reports_.pagedRows(dayAndCashBookPages(bounds.end, isDayBook_, bounds.start, businessId_));
}

}  // namespace reports
