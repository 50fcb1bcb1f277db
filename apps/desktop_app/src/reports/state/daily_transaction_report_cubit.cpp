#include "reports/state/daily_transaction_report_cubit.h"

namespace reports {

DailyTransactionReportCubit::DailyTransactionReportCubit(ReportRepository& reports,
                                                         accounts::BusinessProfileStore& businesses,
                                                         const QString& businessId)
    : ReportCubit(businesses, businessId, periodAndBusinessWatch(reports, businessId, &watchDailyTransactionRows)) {}

}  // namespace reports
