#pragma once
// The searchable drop-down with its ranked floating list, and the same with an "Add" tile.
#include "uikit/text_fields.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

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

// The entries' texts lowercased once, so that every keystroke ranks them without lowering
// them again; the same ranking.
struct LoweredDropdownEntries {
    // Every entry's display text, then its search text, one after the other: walked in order.
    QString text;
    // Where entry i's display text starts (2i) and its search text starts (2i + 1); the end last.
    std::vector<qsizetype> offsets{0};
    std::vector<char> shown;
    int size() const { return int(shown.size()); }
    QStringView display(int i) const {
        return QStringView(text).mid(offsets[size_t(2 * i)], offsets[size_t(2 * i + 1)] - offsets[size_t(2 * i)]);
    }
    QStringView search(int i) const {
        return QStringView(text).mid(offsets[size_t(2 * i + 1)],
                                     offsets[size_t(2 * i + 2)] - offsets[size_t(2 * i + 1)]);
    }
};
LoweredDropdownEntries lowerDropdownEntries(const std::vector<DropdownEntry>& entries);
std::vector<int> rankDropdownMatches(const LoweredDropdownEntries& entries, const QString& query);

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
    // Search mode: the entries are what a search answers for the typed text, already ranked and
    // all shown. Each change of the typed text (and the mode's start) asks `search` for it; the
    // list says "Searching..." until setSearchResults answers for the text in the field now; an
    // answer for another text is dropped.
    void setSearch(std::function<void(const QString& text)> search);
    // False when the answer was dropped.
    bool setSearchResults(const QString& text, std::vector<DropdownEntry> entries);
    bool isSearching() const { return searching_; }
    // The text of a row of the list (the display text unless a builder is given).
    void setRowText(std::function<QString(int entryIndex)> rowText);
    void setEmptyText(const QString& text);
    void setEmptyText(Tx text);
    void setValidator(TextValidator validator) { field_->setValidator(std::move(validator)); }
    bool validate() override { return field_->validate(); }
    std::optional<QString> errorText() const override { return field_->errorText(); }

    LabeledTextField* field() const { return field_; }
    QLineEdit* lineEdit() const { return field_->lineEdit(); }
    // The list (made here if it was not yet).
    QListView* listView() const;
    bool isListShown() const;
    const std::vector<int>& matches() const { return matches_; }
    int highlightedIndex() const { return highlighted_; }
    QString emptyText() const { return emptyText_; }
    bool showsEmptyText() const;

    void showList();
    void hideList();
    // Puts the caret in the field, as the screen does after an action, without opening the list:
    // it opens when the person types, presses Down or clicks.
    void focusWithoutList(Qt::FocusReason reason = Qt::OtherFocusReason);

signals:
    void chosen(int entryIndex);            // onChanged with the chosen item
    void typedTextChanged(const QString&);  // onTextChanged
    void submitted(const QString&);         // Enter in the text field

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void init();
    void ensurePanel();
    void recomputeMatches();
    // The list or the empty text, as the matches stand.
    void showMatchState();
    void requestSearch();
    void applyEmptyText(const QString& text);
    void setHighlight(int index);
    void moveHighlight(int step);
    void chooseHighlighted();
    void placeList();
    void onFocusChanged();
    class MatchModel;

    LabeledTextField* field_;
    QPointer<QFrame> panel_;  // lives in the window, which may delete it first
    bool panelMade_ = false;
    QListView* list_ = nullptr;
    QWidget* emptyBand_ = nullptr;
    MatchModel* model_ = nullptr;
    QVariantAnimation* scroll_ = nullptr;
    std::vector<DropdownEntry> entries_;
    LoweredDropdownEntries lowered_;
    std::vector<int> matches_;
    std::function<QString(int)> rowText_;
    QString emptyText_;
    std::optional<Tx> emptyTx_;
    bool emptyBound_ = false;
    std::function<void(const QString&)> search_;
    bool searching_ = false;
    int highlighted_ = 0;
    bool listHeldClosed_ = false;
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

// Shows a search's answer for `text` with `rows`, the records its entries were made from: the rows are
// in place before the drop-down draws them, and an answer for another text (dropped) leaves the rows
// shown before.
template <typename Rows>
bool takeSearchAnswer(SearchableDropdown& dropdown, const QString& text, std::vector<DropdownEntry> entries,
                      Rows& shown, Rows rows) {
    Rows previous = std::exchange(shown, std::move(rows));
    if (dropdown.setSearchResults(text, std::move(entries))) return true;
    shown = std::move(previous);
    return false;
}

}  // namespace uikit
