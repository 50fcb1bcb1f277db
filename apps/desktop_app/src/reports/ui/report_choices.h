#pragma once
// The choice a report waits for (a brand, a product, a party, an expense type): its line under the
// title, the dropdown's entries or picker's names from the state's list, and the entry a chosen
// index names.
#include "reports/ui/report_frame.h"

#include "uikit/searchable_dropdown.h"
#include "uikit/text_binding.h"

#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace reports {

// "<label>: " and the dropdown (at most `maxWidth` wide, `emptyText` when nothing matches), then a
// stretch, as one line of the frame's lines.
uikit::SearchableDropdown* addReportChoiceLine(ReportPageFrame* frame, const uikit::Tx& label,
                                               const uikit::Tx& placeholder, const uikit::Tx& emptyText,
                                               int maxWidth);

// The caption before a choice: `text` and `tail` in the 16 px medium weight.
QLabel* reportChoiceCaption(QWidget* parent, const uikit::Tx& text, const QString& tail = QStringLiteral(": "));

// One shown entry a choice, its name over `detail(item)`.
template <typename Item, typename Detail>
std::vector<uikit::DropdownEntry> choiceEntries(const QList<Item>& items, Detail detail) {
    std::vector<uikit::DropdownEntry> entries;
    entries.reserve(size_t(items.size()));
    for (const Item& item : items) entries.push_back({item.name, detail(item), true});
    return entries;
}
template <typename Item>
std::vector<uikit::DropdownEntry> choiceEntries(const QList<Item>& items) {
    return choiceEntries(items, [](const Item&) { return QString(); });
}

// The names a picker lists, one a choice.
template <typename Item, typename Name>
QStringList choiceNames(const QList<Item>& items, Name Item::*name) {
    QStringList names;
    for (const Item& item : items) names << item.*name;
    return names;
}

// The entry at a chosen index, none when the index is off the list.
template <typename Item>
const Item* chosenEntry(const QList<Item>& items, int index) {
    return index < 0 || index >= items.size() ? nullptr : &items[index];
}

}  // namespace reports
