#pragma once
// "mobile_banking": the money of a period that went through the mobile banking pay modes.
#include "reports/data/mobile_banking_queries.h"
#include "reports/state/report_cubit.h"

namespace reports {

enum class MobileBankingReportStatus { loading, initial };

struct MobileBankingState {
    static constexpr MobileBankingReportStatus kLoading = MobileBankingReportStatus::loading;
    static constexpr MobileBankingReportStatus kLoaded = MobileBankingReportStatus::initial;

    MobileBankingReportStatus status = MobileBankingReportStatus::loading;
    QString message;
    uikit::DateRange period = initialReportPeriod(ReportPeriodKind::monthToDate);
    accounts::Business business;
    QList<MobileBankingRow> rows;
    bool operator==(const MobileBankingState&) const = default;
};

class MobileBankingCubit : public ReportCubit<MobileBankingState> {
    Q_OBJECT
public:
    MobileBankingCubit(ReportRepository& reports, accounts::BusinessProfileStore& businesses, const QString& businessId);
    void loadMobileBanking(const uikit::DateRange& period) { load(period); }

protected:
    void onBusiness(MobileBankingState& state) override { state.status = MobileBankingReportStatus::initial; }
};

}  // namespace reports
