#pragma once
// The search of the expense lists and type lists: a state with its full list in `all`,
// isSearching, searchText and searchResults, and the area's search of that list.
#include <QString>

#include <vector>

namespace expenses {

// The state searching `text`: the results of `search`, none when the text is empty.
template <typename State, typename Item, typename Search>
State searchedFor(State s, std::vector<Item> State::*all, const QString& text, Search search) {
    s.isSearching = !text.isEmpty();
    s.searchText = text;
    s.searchResults = s.isSearching ? search(s.*all, text) : std::vector<Item>{};
    return s;
}

// The state with a newly read list; a search under way is run again over it.
template <typename State, typename Item, typename Search>
State withSearchedList(State s, std::vector<Item> State::*all, const std::vector<Item>& list, Search search) {
    s.*all = list;
    if (s.isSearching) s.searchResults = search(list, s.searchText);
    return s;
}

}  // namespace expenses
