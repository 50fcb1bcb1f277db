#include "reports/state/daily_transaction_report_cubit.h"

namespace reports {

DailyTransactionReportCubit::DailyTransactionReportCubit(ReportRepository& reports,
                                                         accounts::BusinessProfileStore& businesses,
                                                         const QString& businessId)
    : ReportCubit<DailyTransactionReportState>(
          DailyTransactionReportState{}, businesses, businessId,
          [&reports, businessId](const PeriodBounds& bounds, const DailyTransactionReportState&,
                                 std::function<void(const QList<DailyTransactionRow>&)> deliver) {
              return asSubscription(
                  watchDailyTransactionRows(reports, bounds.end, bounds.start, businessId, std::move(deliver)));
          }) {}

}  // namespace reports
