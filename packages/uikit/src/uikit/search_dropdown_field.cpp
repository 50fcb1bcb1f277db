#include "uikit/search_dropdown_field.h"

#include "uikit/entry_rows_model.h"
#include "uikit/icons.h"
#include "uikit/theme.h"

#include <QAbstractListModel>
#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <utility>

namespace uikit {

// ---- SearchDropdownField ----

// Rows of the menu: the entry view's text to show, the item label to complete with.
class SearchDropdownField::MenuModel : public EntryRowsModel {
public:
    explicit MenuModel(SearchDropdownField* field) : EntryRowsModel(field->shown_, field), field_(field) {}

protected:
    QVariant entryData(int entry, int, int role) const override {
        switch (role) {
            case Qt::DisplayRole:
                return field_->view_ ? field_->view_(entry) : field_->labels_.value(entry);
            case Qt::EditRole:
                return field_->labels_.value(entry);
            case Qt::FontRole:
                return appFont(12, 400);
            case Qt::ForegroundRole:
                return colors::onSurface;
            default:
                return {};
        }
    }

private:
    SearchDropdownField* field_;
};

SearchDropdownField::SearchDropdownField(Tx label, const QStringList& itemLabels, int initialIndex, QWidget* parent)
    : OutlinedField(new QLineEdit, parent),
      labels_(itemLabels),
      selected_(initialIndex) {
    line_ = qobject_cast<QLineEdit*>(editor());
    if (initialIndex >= 0 && initialIndex < labels_.size())
        line_->setText(labels_[initialIndex]);
    else
        selected_ = -1;
    setLabel(label);
    model_ = new MenuModel(this);
    completer_ = new QCompleter(model_, this);
    // The list is filtered here (by the caller's filter), not by the completer.
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setMaxVisibleItems(1000);
    completer_->setWidget(line_);
    completer_->popup()->setTextElideMode(Qt::ElideRight);
    // Installed after the completer's own filter, so it sees the menu's keys first.
    completer_->popup()->installEventFilter(this);
    auto* arrow = new QLabel;
    arrow->setPixmap(kitPixmap(KitIcon::arrowDown, colors::secondaryText, 18, devicePixelRatioF()));
    setSuffixWidget(arrow);
    selectAllOnFocus(line_, true);
    refilter(QString());
    connect(line_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // In search mode the answer for what was typed opens the menu (once; later answers for
        // the same text, after a change in the database, only refresh a menu already open).
        openOnAnswer_ = true;
        enterHeld_ = false;
        refilter(typed);
        showMenu();
    });
    connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) { choose(index.row()); });
}

SearchDropdownField::~SearchDropdownField() = default;

void SearchDropdownField::setEntryFilter(EntryFilter filter) {
    filter_ = std::move(filter);
    refilter(line_->text() == labels_.value(selected_) ? QString() : line_->text());
}

void SearchDropdownField::setSearch(std::function<void(const QString&)> search) {
    search_ = std::move(search);
    refilter(QString());
}

bool SearchDropdownField::setSearchResults(const QString& text, const QStringList& labels) {
    if (!search_ || text != asked_) return false;
    answered_ = true;
    // Held only while the menu it was pressed in still shows.
    const bool enter = std::exchange(enterHeld_, false) && isMenuShown();
    // The same answer again (the search re-ran after a commit): the menu keeps its place.
    if (labels == labels_ && int(shown_.size()) == labels_.size()) {
        if (enter) choose(0);
        return true;
    }
    labels_ = labels;
    // The chosen entry's index belonged to the labels before.
    selected_ = -1;
    shown_.clear();
    for (int i = 0; i < labels_.size(); ++i) shown_.push_back(i);
    model_->reset();
    if (enter) {
        // The Enter pressed while this answer was on its way takes its best row (none: the menu closes).
        if (labels_.isEmpty()) completer_->popup()->hide();
        choose(0);
        return true;
    }
    if (line_->hasFocus() && !labels_.isEmpty() && (openOnAnswer_ || isMenuShown())) {
        openOnAnswer_ = false;
        showMenu();
    }
    return true;
}

bool SearchDropdownField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != completer_->popup() || event->type() != QEvent::KeyPress || !isAwaitingAnswer())
        return OutlinedField::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return OutlinedField::eventFilter(watched, event);
    // The rows shown answer an older text: none of them is what was typed.
    enterHeld_ = true;
    return true;
}

void SearchDropdownField::setEntryView(EntryView view) {
    view_ = std::move(view);
    model_->reset();
}

void SearchDropdownField::setItemValidator(std::function<ValidationResult(int)> validator, bool validation) {
    if (!validation || !validator) return setValidator({});
    setValidator([this, validator](const QString&) { return validator(selected_); });
}

void SearchDropdownField::setFieldEnabled(bool enabled) {
    line_->setEnabled(enabled);
    if (!enabled) completer_->popup()->hide();
}

QAbstractItemView* SearchDropdownField::menu() const { return completer_->popup(); }

bool SearchDropdownField::isMenuShown() const { return completer_->popup()->isVisible(); }

QString SearchDropdownField::menuRowText(int row) const {
    return model_->index(row, 0).data(Qt::DisplayRole).toString();
}

void SearchDropdownField::refilter(const QString& typed) {
    if (search_) {
        // The menu keeps what it lists until the answer for this text comes.
        asked_ = typed;
        answered_ = false;
        search_(typed);
        return;
    }
    std::vector<int> all(size_t(labels_.size()));
    for (int i = 0; i < labels_.size(); ++i) all[size_t(i)] = i;
    if (filter_) {
        shown_.clear();
        // Only indexes of real entries, whatever the filter returns.
        for (int index : filter_(all, typed))
            if (index >= 0 && index < labels_.size()) shown_.push_back(index);
    } else {
        const QString query = typed.trimmed();
        shown_.clear();
        for (int i : all)
            if (labels_[i].contains(query, Qt::CaseInsensitive)) shown_.push_back(i);
    }
    model_->reset();
}

void SearchDropdownField::showMenu() {
    if (!line_->isEnabled()) return;
    QAbstractItemView* popup = completer_->popup();
    if (QWidget* w = window()) popup->setMaximumHeight(std::max(48, w->height() / 2));
    // As wide as the whole field, not only its editor.
    const QPoint origin = line_->mapFrom(this, QPoint(0, 0));
    completer_->complete(QRect(origin.x(), 0, width(), line_->height()));
}

void SearchDropdownField::choose(int row) {
    enterHeld_ = false;
    if (row < 0 || row >= int(shown_.size())) return;
    selected_ = shown_[size_t(row)];
    line_->setText(labels_[selected_]);
    completer_->popup()->hide();
    onEdited();
    emit chosen(selected_);
}

}  // namespace uikit
