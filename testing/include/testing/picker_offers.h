#pragma once
// A searching picker typed into as a person does, beside the in-memory ranking over the whole list
// it replaced: for each text, what the picker offers and what the ranking would have offered.
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/dropdowns.h"
#include "uikit/searchable_dropdown.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace testing_support {

// `names[i]` is the name of `entries[i]`; each text is typed over the field's text.
inline void expectOffersAsRanked(const ScreenDriver& screen, uikit::SearchableDropdown* picker,
                                 const std::vector<uikit::DropdownEntry>& entries, const QStringList& names,
                                 const QStringList& typedTexts, const QString& where = {}) {
    for (const QString& typed : typedTexts) {
        screen.click(picker->lineEdit());
        screen.press(Qt::Key_A, Qt::ControlModifier);
        screen.type(typed);
        if (!waitUntil([&] { return picker->lineEdit()->text() == typed && !picker->isSearching(); })) {
            ADD_FAILURE() << where.toStdString() << " shows \"" << picker->lineEdit()->text().toStdString()
                          << "\" after typing \"" << typed.toStdString() << "\"";
            return;
        }
        QStringList expected, offered;
        for (int i : uikit::rankDropdownMatches(entries, typed)) expected << names[i];
        for (int i : picker->matches()) offered << picker->entries()[size_t(i)].displayText;
        EXPECT_EQ(offered, expected) << where.toStdString() << " typed \"" << typed.toStdString() << "\"";
    }
}

// A list's items as a picker's entries (shown, searched by `search` too) beside their names, for
// expectOffersAsRanked.
struct OfferedList {
    std::vector<uikit::DropdownEntry> entries;
    QStringList names;
};
template <class Item>
OfferedList offeredList(const QList<Item>& items, QString Item::*name, QString Item::*search) {
    OfferedList out;
    for (const Item& item : items) {
        out.entries.push_back({item.*name, item.*search, true});
        out.names << item.*name;
    }
    return out;
}

// Retypes the picker's text as `typed` and picks its one match from the list with Down and Return.
inline void pickTheOnlyMatch(const ScreenDriver& screen, uikit::SearchableDropdown* picker, const QString& typed) {
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(typed);
    ASSERT_TRUE(waitUntil([&] { return picker->isListShown() && picker->matches().size() == 1 && !picker->isSearching(); }));
    screen.press(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return picker->listView()->hasFocus(); }));
    screen.press(Qt::Key_Return);
}

}  // namespace testing_support
