#include "reports/state/mobile_banking_cubit.h"

namespace reports {

MobileBankingCubit::MobileBankingCubit(ReportRepository& reports, accounts::BusinessProfileStore& businesses,
                                       const QString& businessId)
    : ReportCubit(businesses, businessId,
                  [&reports, businessId](const PeriodBounds& bounds, const MobileBankingState&, auto deliver) {
                      return watchMobileBankingRows(reports, bounds.end, bounds.start, businessId, std::move(deliver));
                  }) {}

}  // namespace reports
