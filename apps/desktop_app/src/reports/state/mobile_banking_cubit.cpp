/*
 * Feeds the report's rows from watchMobileBankingRows for the one business given at construction,
 * through the shared report base.
 */
#include "reports/state/mobile_banking_cubit.h"

namespace reports {

MobileBankingCubit::MobileBankingCubit(ReportRepository& reports, accounts::BusinessProfileStore& businesses,
                                       const QString& businessId)
    : ReportCubit(businesses, businessId, periodAndBusinessWatch(reports, businessId, &watchMobileBankingRows)) {}

}  // namespace reports
