#pragma once
// What the voucher list state objects do alike: the list's all/paid/due choice as the kind's own
// filter, the count of a paged list's answers that tells the page what to read again, and a total
// list's period as the bounds of its query.
#include "uikit/dates.h"
#include "uikit/labels.h"

#include <QtGlobal>

#include <optional>
#include <utility>

namespace vouchers {

// The kit's payment-state choice as a list's filter (an enum with all, paid and due); anything
// else: all.
template <class Payment>
Payment listPaymentOf(uikit::OptionKey filter) {
    switch (filter) {
        case uikit::OptionKey::paid:
            return Payment::paid;
        case uikit::OptionKey::due:
            return Payment::due;
        default:
            return Payment::all;
    }
}

// A paged list has answered: its revision grows (the page re-reads the rows it shows) and, with
// the first answer of another search or filter (`newList`, cleared here), its generation (the
// page reads from the start).
template <class ListState>
void countListAnswer(ListState& state, bool& newList) {
    ++state.revision;
    if (newList) ++state.generation;
    newList = false;
}

// A paged list's summary has come: the state with the status of an answer and the summary, the
// answer counted as countListAnswer does.
template <class ListState, class Status, class Summary>
ListState withListAnswer(ListState state, Status status, const Summary& summary, bool& newList) {
    state.status = status;
    state.summary = summary;
    countListAnswer(state, newList);
    return state;
}

// The period's ends in milliseconds while the date filter is on; none (no bound) while it is off.
using PeriodBounds = std::pair<std::optional<qint64>, std::optional<qint64>>;
PeriodBounds periodBounds(const uikit::DateRange& period, bool filterOn);

}  // namespace vouchers
