#pragma once
// What the voucher list state objects do alike: the list's all/paid/due choice as the kind's own
// filter, the count of a paged list's answers that tells the page what to read again, and a total
// list's period as the bounds of its query.
#include "uikit/dates.h"
#include "uikit/labels.h"
#include "uikit/paged_answer.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <tuple>
#include <utility>
#include <vector>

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

// A paged list's summary has come: the state with the status of an answer and the summary, the
// answer counted as uikit::countPagedAnswer does.
template <class ListState, class Status, class Summary>
ListState withListAnswer(ListState state, Status status, const Summary& summary, bool& newList) {
    state.status = status;
    state.summary = summary;
    uikit::countPagedAnswer(state, newList);
    return state;
}

// The period's ends in milliseconds while the date filter is on; none (no bound) while it is off.
using PeriodBounds = std::pair<std::optional<qint64>, std::optional<qint64>>;
PeriodBounds periodBounds(const uikit::DateRange& period, bool filterOn);

// A total list card's amount for a kind's type (cash, due or all): cash sums the paid amounts, due
// what `due` gives of each voucher, all the `total` members.
template <class Type, class Voucher, class Due>
double totalVoucherAmount(Type type, const std::vector<Voucher>& vouchers, double Voucher::*total, Due due) {
    double sum = 0.0;
    for (const Voucher& v : vouchers) {
        if (type == Type::cash)
            sum += v.totalPaid.value_or(0);
        else if (type == Type::due)
            sum += due(v);
        else
            sum += v.*total;
    }
    return sum;
}

// Where a kind's total list filter keeps the party and the period's ends.
template <class Filter>
struct TotalFilterFields {
    std::optional<QString> Filter::*party;
    std::optional<qint64> Filter::*from;
    std::optional<qint64> Filter::*to;
};

// A total list's filter: the type, party and pay mode, and the period's bounds as periodBounds.
template <class Filter, class Type>
Filter totalVoucherFilter(const TotalFilterFields<Filter>& fields, Type type, const std::optional<QString>& partyId,
                          const std::optional<QString>& mode, const uikit::DateRange& period, bool filterOn) {
    Filter f;
    f.type = type;
    f.*fields.party = partyId;
    f.payModeKey = mode;
    std::tie(f.*fields.from, f.*fields.to) = periodBounds(period, filterOn);
    return f;
}

}  // namespace vouchers
