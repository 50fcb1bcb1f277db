#pragma once
// "book_report": the Cash Book or the Day Book of a period; which one is fixed for the route's life.
#include "reports/data/book_report_queries.h"
#include "reports/state/report_cubit.h"

namespace reports {

enum class DayAndCashBookReportStatus { loading, initial };

struct DayAndCashBookReportState
    : ReportState<DayAndCashBookReportStatus::initial, DayAndCashBookRow, ReportPeriodKind::monthToDate> {
    // The running balance of the first row (the opening), 0 without rows.
    double firstRowBalance = 0;
    bool operator==(const DayAndCashBookReportState&) const = default;
};

class DayAndCashBookReportCubit : public ReportCubit<DayAndCashBookReportState> {
    Q_OBJECT
public:
    DayAndCashBookReportCubit(ReportRepository& reports, accounts::BusinessProfileStore& businesses,
                              const QString& businessId, bool isDayBook);
    bool isDayBook() const { return isDayBook_; }
    void loadDayAndCashBookReport(const uikit::DateRange& period) { load(period); }

protected:
    void onRows(DayAndCashBookReportState& state) override {
        state.firstRowBalance = state.rows.isEmpty() ? 0.0 : state.rows.first().runningBalance;
    }

private:
    bool isDayBook_;
};

}  // namespace reports
