#pragma once
// What the voucher lists do alike with a search text and an all/paid/due choice: both stored with
// whether each is on, and whether they select another list than the stored ones.
#include "uikit/labels.h"

#include <QString>

namespace vouchers {

// Where a list's state keeps its search, its choice and whether each is on.
template <typename State>
struct ListChoiceFields {
    bool State::*searching;
    bool State::*filtering;
    uikit::OptionKey State::*filter;
    QString State::*searchText;
};

// Stores the choice and the text in the state; true when either differs from the one stored.
template <typename State>
bool applyListChoice(State& state, const ListChoiceFields<State>& fields, uikit::OptionKey filter,
                     const QString& searchText) {
    state.*fields.searching = !searchText.isEmpty();
    state.*fields.filtering = filter != uikit::OptionKey::all;
    const bool another = state.*fields.filter != filter || state.*fields.searchText != searchText;
    state.*fields.filter = filter;
    state.*fields.searchText = searchText;
    return another;
}

// applyListChoice for a state that names them searchActive, filterActive, filter and searchText.
template <typename State>
bool applyListChoice(State& state, uikit::OptionKey filter, const QString& searchText) {
    return applyListChoice(
        state, ListChoiceFields<State>{&State::searchActive, &State::filterActive, &State::filter, &State::searchText},
        filter, searchText);
}

}  // namespace vouchers
