#pragma once
// "book_report": the Cash Book or the Day Book of a period; which one is fixed for the route's life.
#include "reports/data/book_report_queries.h"
#include "reports/state/report_cubit.h"

namespace reports {

enum class DayAndCashBookReportStatus { loading, initial };

// `rows` are the first page of the period's book and `totals` those of every row; both answer once
// per load, and the status is loaded when both have. Later pages are read as the list needs them
// (`pages()`), so a year's 190,000 rows are never held (`ReportLoads`).
struct DayAndCashBookReportState
    : ReportState<DayAndCashBookReportStatus::initial, DayAndCashBookRow, ReportPeriodKind::monthToDate>, ReportLoads {
    // The running balance of the first row (the opening), 0 without rows.
    double firstRowBalance = 0;
    DayAndCashBookTotals totals;
    bool operator==(const DayAndCashBookReportState&) const = default;
};

class DayAndCashBookReportCubit : public ReportCubit<DayAndCashBookReportState> {
    Q_OBJECT
public:
    // The rows of the first page, and of each page the list reads after it.
    static constexpr int kPageSize = 100;

    DayAndCashBookReportCubit(bool isDayBook, const ReportSources& sources);
    bool isDayBook() const { return isDayBook_; }
    void loadDayAndCashBookReport(const uikit::DateRange& period);
    // Every row of the state's period, in pages.
    database::engine::PagedQuery pages() const;

protected:
    void onRows(DayAndCashBookReportState& state) override {
        state.firstRowBalance = state.rows.isEmpty() ? 0.0 : state.rows.first().runningBalance;
        rowsOfLoad(state);
    }

private:
    ReportRepository& reports_;
    QString businessId_;
    bool isDayBook_;
};

}  // namespace reports
