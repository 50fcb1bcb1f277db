#pragma once
// "mobile_banking": the money of a period that went through the mobile banking pay modes.
#include "reports/data/mobile_banking_queries.h"
#include "reports/state/report_cubit.h"

namespace reports {

enum class MobileBankingReportStatus { loading, initial };

using MobileBankingState =
    ReportState<MobileBankingReportStatus::initial, MobileBankingRow, ReportPeriodKind::monthToDate>;

class MobileBankingCubit : public ReportCubit<MobileBankingState> {
    Q_OBJECT
public:
    MobileBankingCubit(const ReportSources& sources);
    void loadMobileBanking(const uikit::DateRange& period) { load(period); }

protected:
    void onBusiness(MobileBankingState& state) override { state.status = MobileBankingReportStatus::initial; }
};

}  // namespace reports
