#pragma once
// The parts an entry screen's form is built of: the captions above its fields, the figure beside
// its title, the amount and note fields, the pickers of a list of records and the close after a
// save. The screens pass their texts, object names and records.
#include "uikit/l10n.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace uikit {

class AccentCard;
class EntryDateChip;
class LabeledDropdownField;
class LabeledTextField;
class MultilineTextField;

// A panel's form that scrolls up and down inside `owner` (no frame, no sideways scrolling): the
// owner's layout holds the scroll area first, the form's column has 12-pixel margins and 8 between
// its rows.
struct ScrolledForm {
    QVBoxLayout* outer;
    QWidget* form;
    QVBoxLayout* column;
};
ScrolledForm scrolledForm(QWidget* owner);

// The caption above a field (14 points, semibold).
QLabel* formCaption(const QString& text, QWidget* parent);

// The caption and, after it, the figure named `name` (the balance, the cash in hand) at the start
// of an entry's header, then the stretch before the date.
QLabel* headerFigure(QHBoxLayout* header, const QString& caption, const char* name, QWidget* parent);

// The date chip of an entry's header; `picked` gets a chosen date (a cleared pick changes nothing).
EntryDateChip* entryDateChip(const QDateTime& date, std::function<void(const QDateTime&)> picked, QWidget* parent);

// The card that holds an entry's fields, with its 16-pixel inner margins.
struct EntryFormCard {
    AccentCard* card;
    QVBoxLayout* form;
};
EntryFormCard entryFormCard(QWidget* parent);

// The required number field of an entry's amount, showing `initial`.
LabeledTextField* requiredAmountField(Tx label, const QString& initial, QWidget* parent);

// `typed` gets the amount whenever the field's text reads as one; other text keeps the last amount.
void onAmountTyped(LabeledTextField* field, QObject* context, std::function<void(double)> typed);

// The note of an entry (five lines, 500 characters), named `name`, showing `stored` when given.
MultilineTextField* entryNoteField(Tx label, const char* name, const QString* stored, QWidget* parent);

// Fills the picker with the texts, keeping the item at `selected` chosen (none for -1), without
// announcing a choice.
void fillPicker(LabeledDropdownField* picker, const QStringList& texts, int selected);

// `choose` gets the record of `items` (as the page holds them when the user chooses) that the
// picker's choice names.
template <typename T, typename Choose>
void onPickerChoice(LabeledDropdownField* picker, QObject* context, const std::vector<T>& items, Choose choose);

// The end of a save that succeeded: its message shown over the window, then `close` (when set)
// once the current event is done.
void closeAfterSaved(QWidget* page, const QString& message, const std::function<void()>& close);

// Only `close` once the current event is done, when set.
void closeSoon(QWidget* page, const std::function<void()>& close);

}  // namespace uikit

#include "uikit/choice_fields.h"

template <typename T, typename Choose>
void uikit::onPickerChoice(LabeledDropdownField* picker, QObject* context, const std::vector<T>& items, Choose choose) {
    QObject::connect(picker, &LabeledDropdownField::chosen, context, [&items, choose](int index) {
        if (index >= 0 && index < int(items.size())) choose(items[size_t(index)]);
    });
}
