#include "reports/state/day_and_cash_book_cubit.h"

namespace reports {

DayAndCashBookReportCubit::DayAndCashBookReportCubit(ReportRepository& reports,
                                                     accounts::BusinessProfileStore& businesses,
                                                     const QString& businessId, bool isDayBook)
    : ReportCubit<DayAndCashBookReportState>(
          DayAndCashBookReportState{}, businesses, businessId,
          [&reports, businessId, isDayBook](const PeriodBounds& bounds, const DayAndCashBookReportState&,
                                            std::function<void(const QList<DayAndCashBookRow>&)> deliver) {
              return asSubscription(
                  watchDayAndCashBookRows(reports, bounds.end, isDayBook, bounds.start, businessId, std::move(deliver)));
          }),
      isDayBook_(isDayBook) {}

}  // namespace reports
