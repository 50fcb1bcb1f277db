#include "reports/state/daily_transaction_report_cubit.h"

namespace reports {

DailyTransactionReportCubit::DailyTransactionReportCubit(ReportRepository& reports,
                                                         accounts::BusinessProfileStore& businesses,
                                                         const QString& businessId)
    : ReportCubit(businesses, businessId,
                  [&reports, businessId](const PeriodBounds& bounds, const DailyTransactionReportState&, auto deliver) {
                      return watchDailyTransactionRows(reports, bounds.end, bounds.start, businessId,
                                                       std::move(deliver));
                  }) {}

}  // namespace reports
