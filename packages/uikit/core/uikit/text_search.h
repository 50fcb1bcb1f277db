#pragma once
// The search of the lists a screen filters as the user types.
#include <QString>

namespace uikit {

// The items for which `matches(item, needle)` holds, with `needle` the searched text in lower case;
// the items keep their order.
template <typename List, typename Matches>
List itemsMatching(const List& items, const QString& text, Matches matches) {
    List found;
    const QString needle = text.toLower();
    for (const auto& item : items)
        if (matches(item, needle)) found.push_back(item);
    return found;
}

}  // namespace uikit
