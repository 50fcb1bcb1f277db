/*
 * Binds the mobile banking rows' read to the shared report cubit.
 */
#include "reports/state/mobile_banking_cubit.h"

namespace reports {

MobileBankingCubit::MobileBankingCubit(const ReportSources& sources)
    : ReportCubit(sources, periodAndBusinessWatch(sources, &watchMobileBankingRows)) {}

}  // namespace reports
