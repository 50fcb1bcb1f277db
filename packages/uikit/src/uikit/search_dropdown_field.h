#pragma once
// The menu field whose entries a caller-supplied filter chooses.
#include "uikit/text_fields.h"

#include <QStringList>

#include <functional>
#include <vector>

class QAbstractItemView;
class QCompleter;
class QLineEdit;

namespace uikit {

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
    // Search mode: the entries are what a search answers for the typed text (their labels, in
    // the menu's order). The mode's start and each edit ask `search` for the text; an answer
    // for another text than the last one asked is dropped. Enter in the menu before the answer
    // for the typed text came chooses nothing of the older rows: it chooses the answer's first
    // row when that answer comes.
    void setSearch(std::function<void(const QString& text)> search);
    // False when the answer was dropped.
    bool setSearchResults(const QString& text, const QStringList& labels);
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
    // True while the answer for the typed text has not come (search mode).
    bool isAwaitingAnswer() const { return search_ && !answered_; }

signals:
    void chosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refilter(const QString& typed);
    void choose(int row);
    class MenuModel;

    QLineEdit* line_;
    class QCompleter* completer_;
    MenuModel* model_;
    QStringList labels_;
    EntryFilter filter_;
    std::function<void(const QString&)> search_;
    QString asked_;
    bool answered_ = false;
    // Enter was pressed in the menu while the answer was awaited.
    bool enterHeld_ = false;
    bool openOnAnswer_ = false;
    EntryView view_;
    std::vector<int> shown_;
    int selected_;
};

}  // namespace uikit
