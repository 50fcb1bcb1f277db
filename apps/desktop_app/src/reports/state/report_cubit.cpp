/*
 * Works out the period a report opens with and turns picked dates into report bounds.
 */
#include "reports/state/report_cubit.h"

namespace reports {

uikit::DateRange initialReportPeriod(ReportPeriodKind kind) {
    switch (kind) {
        case ReportPeriodKind::today:
            return uikit::todayDateRange();
        case ReportPeriodKind::monthToDate:
            return uikit::monthToDateRange();
        case ReportPeriodKind::atDate:
            // Falls to the shared return below, where one clock reading serves both ends, so start
            // and end are equal.
            break;
    }
    const QDateTime now = uikit::nowDateTime();
    return {now, now};
}

uikit::DateRange customReportPeriod(const uikit::DateRange& picked) { return {picked.from, uikit::endOfDay(picked.to)}; }

uikit::DateRange reportAtDate(const QDateTime& picked) {
    const QDateTime end = uikit::endOfDay(picked);
    return {end, end};
}

}  // namespace reports
