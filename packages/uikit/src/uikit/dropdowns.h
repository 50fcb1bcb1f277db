#pragma once
// Choice fields: the searchable drop-down with its ranked floating list, the menu field
// with typed filtering, the plain choice field, the look-alike picker field, the inline row.
#include <QComboBox>
#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "uikit/text_fields.h"

class QAbstractItemView;
class QListView;
class QVariantAnimation;

namespace uikit {

// One choice of a searchable drop-down: its display text (put into the field when chosen,
// and the main search text), a second search text (a generic name, a phone) and whether
// the item filter keeps it.
struct DropdownEntry {
    QString displayText;
    QString searchText;
    bool shown = true;
};

// The indexes of the matching entries for a query, ranked: display text starts with the
// query, then contains it; failing both, the second text starts with / contains it;
// failing that, shown entries whose second text equals that of a hidden entry whose
// display text contains the query. Case-insensitive; the query is trimmed.
std::vector<int> rankDropdownMatches(const std::vector<DropdownEntry>& entries, const QString& query);

// Builds entries from typed items.
template <typename T, typename Display, typename Search, typename Keep>
std::vector<DropdownEntry> dropdownEntries(const std::vector<T>& items, Display display, Search search, Keep keep) {
    std::vector<DropdownEntry> entries;
    entries.reserve(items.size());
    for (const T& item : items) entries.push_back(DropdownEntry{display(item), search(item), keep(item)});
    return entries;
}

// The scroll offset that keeps a highlighted row two rows below the top: index × 48 − 96,
// kept between 0 and the largest offset.
int dropdownScrollTarget(int index, int maximumOffset);

// A labelled text field with a floating list of ranked matches, driven by the keyboard.
class SearchableDropdown : public QWidget, public FormFieldBase {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 48;

    SearchableDropdown(Tx label, QWidget* parent = nullptr);
    SearchableDropdown(const QString& label, QWidget* parent = nullptr);
    ~SearchableDropdown() override;

    void setEntries(std::vector<DropdownEntry> entries);
    const std::vector<DropdownEntry>& entries() const { return entries_; }
    // The text of a row of the list (the display text unless a builder is given).
    void setRowText(std::function<QString(int entryIndex)> rowText);
    void setEmptyText(const QString& text);
    void setEmptyText(Tx text);
    void setValidator(TextValidator validator) { field_->setValidator(std::move(validator)); }
    bool validate() override { return field_->validate(); }
    std::optional<QString> errorText() const override { return field_->errorText(); }

    LabeledTextField* field() const { return field_; }
    QLineEdit* lineEdit() const { return field_->lineEdit(); }
    QListView* listView() const { return list_; }
    bool isListShown() const;
    const std::vector<int>& matches() const { return matches_; }
    int highlightedIndex() const { return highlighted_; }
    QString emptyText() const { return emptyText_; }
    bool showsEmptyText() const;

    void showList();
    void hideList();

signals:
    void chosen(int entryIndex);             // onChanged with the chosen item
    void typedTextChanged(const QString&);   // onTextChanged
    void submitted(const QString&);          // Enter in the text field

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void init();
    void recomputeMatches();
    void applyEmptyText(const QString& text);
    void setHighlight(int index);
    void moveHighlight(int step);
    void chooseHighlighted();
    void placeList();
    void onFocusChanged();
    class MatchModel;

    LabeledTextField* field_;
    QPointer<QFrame> panel_;  // lives in the window, which may delete it first
    QListView* list_;
    QWidget* emptyBand_;
    MatchModel* model_;
    QVariantAnimation* scroll_;
    std::vector<DropdownEntry> entries_;
    std::vector<int> matches_;
    std::function<QString(int)> rowText_;
    QString emptyText_;
    std::optional<Tx> emptyTx_;
    bool emptyBound_ = false;
    int highlighted_ = 0;
};

// A searchable drop-down followed by an "Add" tile that runs the add action.
class DropdownWithAddButton : public QWidget {
    Q_OBJECT
public:
    DropdownWithAddButton(SearchableDropdown* dropdown, std::function<void()> onAdd, QWidget* parent = nullptr);
    SearchableDropdown* dropdown() const { return dropdown_; }
    QWidget* addButton() const { return add_; }

private:
    SearchableDropdown* dropdown_;
    QWidget* add_;
};

// A form field with a drop-down menu whose typed text filters the entries; the whole text
// is selected whenever the field gains the focus.
class LabeledDropdownField : public OutlinedField {
    Q_OBJECT
public:
    LabeledDropdownField(Tx label, const QStringList& itemLabels, int initialIndex = -1, QWidget* parent = nullptr);
    QComboBox* comboBox() const { return combo_; }
    int selectedIndex() const { return selected_; }
    QString text() const override;
    // Applies only while validation is on (the validation flag).
    void setItemValidator(std::function<ValidationResult(int index)> validator, bool validation = true);
    void setTrailingText(const QString& text);

signals:
    void chosen(int index);

private:
    QComboBox* combo_;
    int selected_;
};

// A classic drop-down button field without typing.
class LabeledChoiceField : public OutlinedField {
    Q_OBJECT
public:
    LabeledChoiceField(Tx label, const QStringList& itemLabels, int selectedIndex = -1, QWidget* parent = nullptr);
    QComboBox* comboBox() const { return combo_; }
    int selectedIndex() const { return combo_->currentIndex(); }
    QString text() const override { return combo_->currentText(); }
    void setItemValidator(std::function<ValidationResult(int index)> validator);

signals:
    void chosen(int index);

private:
    QComboBox* combo_;
};

// A read-only field that looks like a drop-down and runs the caller's picker on a click.
LabeledTextField* dropdownLookField(Tx label, std::function<void()> onTap, QWidget* parent = nullptr);

// The label of an inline drop-down row: label + " ", cut to floor(windowWidth × 0.05)
// characters followed by "..." when longer.
QString dropdownRowLabel(const QString& label, double windowWidth);

class LabeledDropdownRow : public QWidget {
    Q_OBJECT
public:
    LabeledDropdownRow(const QString& label, const QStringList& itemLabels, int selectedIndex, QWidget* parent = nullptr);
    QComboBox* comboBox() const { return combo_; }
    QString shownLabel() const;

signals:
    void chosen(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString label_;
    class QLabel* labelView_;
    QComboBox* combo_;
};


// The menu field with a caller-supplied filter: the typed text goes with the entry indexes
// to the filter, and the menu lists what it returns, each row in the entry view's text.
// The chosen entry's label is put into the field. The whole text (even an empty one) is
// selected whenever the field gains the focus.
class SearchDropdownField : public OutlinedField {
    Q_OBJECT
public:
    // Indexes of all entries (in item order) and the typed text to the indexes to list.
    using EntryFilter = std::function<std::vector<int>(const std::vector<int>& entries, const QString& typed)>;
    // The text of an entry's row in the menu (the item label when not given).
    using EntryView = std::function<QString(int index)>;

    SearchDropdownField(Tx label, const QStringList& itemLabels, int initialIndex = -1, QWidget* parent = nullptr);
    ~SearchDropdownField() override;

    void setEntryFilter(EntryFilter filter);
    void setEntryView(EntryView view);
    // Applies only while validation is on (the validation flag); runs when the form validates.
    void setItemValidator(std::function<ValidationResult(int index)> validator, bool validation = true);
    // The enabled flag: a disabled field takes no typing and opens no menu.
    void setFieldEnabled(bool enabled);

    QLineEdit* lineEdit() const { return line_; }
    QAbstractItemView* menu() const;
    bool isMenuShown() const;
    int selectedIndex() const { return selected_; }
    // The entry indexes the menu lists now.
    const std::vector<int>& shownEntries() const { return shown_; }
    // The text of the menu's row (the entry view's text).
    QString menuRowText(int row) const;
    void showMenu();

signals:
    void chosen(int index);

private:
    void refilter(const QString& typed);
    void choose(int row);
    class MenuModel;

    QLineEdit* line_;
    class QCompleter* completer_;
    MenuModel* model_;
    QStringList labels_;
    EntryFilter filter_;
    EntryView view_;
    std::vector<int> shown_;
    int selected_;
};

}  // namespace uikit
