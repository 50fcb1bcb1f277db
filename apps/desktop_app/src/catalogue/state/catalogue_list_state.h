#pragma once
// What the catalogue's list screens share: one state shape (every row, the rows matching the
// search, whether a search runs), the count their headers show, the name search, and the name
// checks of the entry dialogs and of their state objects.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace catalogue {

// The status of every catalogue list, details and entry state.
enum class CatalogueStatus { initial, loading, success, failure };

template <typename Item>
struct CatalogueListState {
    CatalogueStatus status = CatalogueStatus::loading;
    // The outcome of the last delete.
    QString message{};
    QList<Item> items{};
    QList<Item> searchResults{};
    bool isSearching = false;
    // The number of all rows (the category list's count, kept while searching).
    int total = 0;

    // What the screen lists: the matches while searching, else every row.
    const QList<Item>& shown() const { return isSearching ? searchResults : items; }
    bool operator==(const CatalogueListState&) const = default;
};

// The same shape over a list with its own status, which starts at `start`, and no total (the unit
// and service lists).
template <typename Item, typename Status, Status start>
struct RecordListState {
    Status status = start;
    QString message{};
    QList<Item> items{};
    QList<Item> searchResults{};
    bool isSearching = false;
    const QList<Item>& shown() const { return isSearching ? searchResults : items; }
    bool operator==(const RecordListState&) const = default;
};

// The count a list header shows: the matches while searching, else every row.
template <typename State>
int pagedListItemCount(const State& state) {
    return int(state.isSearching ? state.searchResults.size() : state.items.size());
}

// The items whose name contains the text, ignoring letter case (the text is not trimmed), in order.
template <typename Item>
QList<Item> searchByName(const QList<Item>& items, const QString& text) {
    QList<Item> found;
    const QString needle = text.toLower();
    for (const Item& item : items)
        if (item.name.toLower().contains(needle)) found.append(item);
    return found;
}

// The state of a list after a search for `text`.
template <typename Item>
CatalogueListState<Item> searchedState(CatalogueListState<Item> state, const QString& text) {
    state.isSearching = !text.isEmpty();
    state.searchResults = state.isSearching ? searchByName(state.items, text) : QList<Item>{};
    return state;
}

template <typename Item>
QStringList existingNames(const QList<Item>& items) {
    QStringList names;
    names.reserve(items.size());
    for (const Item& item : items) names.append(item.name);
    return names;
}

// What is wrong with a name typed into an entry dialog.
enum class CatalogueNameProblem { none, empty, duplicate };

// The dialog's check: blank after trimming, or (as typed, ignoring case) one of the listed names;
// in edit mode one occurrence of the edited record's own name is left out.
CatalogueNameProblem checkCatalogueName(const QString& value, const QStringList& existing,
                                        const std::optional<QString>& editedName = std::nullopt);

// The state object's check against the stored rows: the trimmed name equals (ignoring case) the
// trimmed name of a stored row other than `skipId`.
bool isCatalogueNameTaken(const QString& name, const QList<std::pair<QString, QString>>& storedIdAndName,
                          const QString& skipId = {});

inline const QString kAlreadyExistsSuffix = QStringLiteral(" already exists!");

}  // namespace catalogue
