#pragma once
// A drop-down fed by an asynchronous search (the suppliers of a purchase or of an invoice scan):
// each typed text asks `search(text, answer)`; the answer's rows are shown, and its items kept in
// `shown` for the rows and the choice, while `owner` lives and only for the text still typed.
#include "uikit/searchable_dropdown.h"

#include <QList>
#include <QObject>
#include <QPointer>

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

// Runs `choose` with the shown item the drop-down's choice names (none out of range).
template <typename Item, typename Choose>
void chooseFromShown(QObject* owner, uikit::SearchableDropdown* dropdown, const QList<Item>* shown, Choose choose) {
    QObject::connect(dropdown, &uikit::SearchableDropdown::chosen, owner, [shown, choose](int index) {
        if (index >= 0 && index < shown->size()) choose(shown->at(index));
    });
}

}  // namespace vouchers::entry
