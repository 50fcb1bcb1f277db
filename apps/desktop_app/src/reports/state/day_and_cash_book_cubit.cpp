#include "reports/state/day_and_cash_book_cubit.h"

namespace reports {

DayAndCashBookReportCubit::DayAndCashBookReportCubit(ReportRepository& reports,
                                                     accounts::BusinessProfileStore& businesses,
                                                     const QString& businessId, bool isDayBook)
    : ReportCubit(businesses, businessId,
                  [&reports, businessId, isDayBook](const PeriodBounds& bounds, const DayAndCashBookReportState&,
                                                    auto deliver) {
                      return watchDayAndCashBookRows(reports, bounds.end, isDayBook, bounds.start, businessId,
                                                     std::move(deliver));
                  }),
      isDayBook_(isDayBook) {}

}  // namespace reports
