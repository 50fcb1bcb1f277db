#pragma once
// A drop-down fed by an asynchronous search (the suppliers of a purchase or of an invoice scan):
// each typed text asks `search(text, answer)`; the answer's rows are shown, and its items kept in
// `shown` for the rows and the choice, while `owner` lives and only for the text still typed.
#include "uikit/search_dropdown_field.h"
#include "uikit/searchable_dropdown.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <utility>
#include <vector>

namespace vouchers::entry {

template <typename Item, typename Search, typename EntryOf>
void feedDropdownSearch(QObject* owner, uikit::SearchableDropdown* dropdown, QList<Item>* shown, Search search,
                        EntryOf entryOf) {
    dropdown->setSearch([owner, dropdown, shown, search, entryOf](const QString& text) {
        QPointer<QObject> self(owner);
        search(text, [self, dropdown, shown, text, entryOf](const QList<Item>& found) {
            if (!self) return;
            std::vector<uikit::DropdownEntry> entries;
            for (const Item& item : found) entries.push_back(entryOf(item));
            uikit::takeSearchAnswer(*dropdown, text, std::move(entries), *shown, found);
        });
    });
}

// The same for a search field whose rows are labels only (the customers of a sale): the answer's
// items are kept in `shown` while `field` lives and only for the text still typed.
template <typename Item, typename Search, typename LabelOf>
void feedFieldSearch(uikit::SearchDropdownField* field, std::vector<Item>* shown, Search search, LabelOf labelOf) {
    QPointer<uikit::SearchDropdownField> guard(field);
    field->setSearch([guard, shown, search, labelOf](const QString& text) {
        search(text, [guard, shown, text, labelOf](const QList<Item>& found) {
            if (!guard) return;
            QStringList labels;
            for (const Item& item : found) labels << labelOf(item);
            std::vector<Item> previous = std::exchange(*shown, {found.begin(), found.end()});
            if (!guard->setSearchResults(text, labels)) *shown = std::move(previous);
        });
    });
}

// Runs `choose` with the shown item the drop-down's choice names (none out of range).
template <typename Dropdown, typename Items, typename Choose>
void chooseFromShown(QObject* owner, Dropdown* dropdown, const Items* shown, Choose choose) {
    QObject::connect(dropdown, &Dropdown::chosen, owner, [shown, choose](int index) {
        if (index < 0 || index >= int(shown->size())) return;
        choose((*shown)[static_cast<typename Items::size_type>(index)]);
    });
}

}  // namespace vouchers::entry
