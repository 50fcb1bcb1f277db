/*
 * Turns a date range into optional millisecond bounds, both empty without the date filter.
 */
#include "vouchers/lists/state/voucher_list_state.h"

namespace vouchers {

PeriodBounds periodBounds(const uikit::DateRange& period, bool filterOn) {
    if (!filterOn) return {};
    return {period.from.toMSecsSinceEpoch(), period.to.toMSecsSinceEpoch()};
}

}  // namespace vouchers
