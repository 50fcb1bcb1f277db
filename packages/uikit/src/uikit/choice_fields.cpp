/*
 * Wraps combo boxes as form fields and as a compact settings row, and adds a text field that
 * merely looks like a dropdown. A user's pick arrives through the box's activated signal and goes
 * out as chosen; setting the index from code does not send it. The validators here are given an
 * item index in place of the field's text and read it at the moment of checking. The settings row
 * shortens its label by the window's width whenever it is resized.
 */
#include "uikit/choice_fields.h"

#include "uikit/icons.h"
#include "uikit/theme.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace uikit {

// ---- LabeledDropdownField ----

LabeledDropdownField::LabeledDropdownField(Tx label, const QStringList& itemLabels, int initialIndex, QWidget* parent)
    : OutlinedField(new QComboBox, parent) {
    combo_ = qobject_cast<QComboBox*>(editor());
    // This must come before the calls below: a combo box has a line edit and a completer only
    // while it is editable.
    combo_->setEditable(true);
    // Text typed by the user is never added to the list as a new item.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->addItems(itemLabels);
    combo_->setCurrentIndex(initialIndex);
    if (initialIndex < 0) combo_->setEditText(QString());
    // The match may lie inside an item, so "ar" also offers "March". The popup lists all the
    // matches, where inline completion would write one into the text.
    combo_->completer()->setFilterMode(Qt::MatchContains);
    combo_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    combo_->setMaxVisibleItems(8);
    setLabel(label);
    selectAllOnFocus(combo_->lineEdit());
    combo_->lineEdit()->installEventFilter(this);
    connect(combo_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // onEdited() comes before the signal, so whoever listens to chosen runs after the field
        // has dealt with the edit.
        onEdited();
        emit chosen(index);
    });
    connect(combo_, &QComboBox::editTextChanged, this, [this] { update(); });
}

QString LabeledDropdownField::text() const { return combo_->currentText(); }

// Read from the box each time: a choice set from code (even with its signals blocked) counts, and a
// text typed over the choice that names no item is no choice.
int LabeledDropdownField::selectedIndex() const {
    const int index = combo_->currentIndex();
    // With "Green" picked and the text then cut to "Gre", the box may still hold the index of
    // "Green"; the texts differ, so the answer is -1.
    return index >= 0 && combo_->itemText(index) == combo_->currentText() ? index : -1;
}

void LabeledDropdownField::setItemValidator(std::function<ValidationResult(int)> validator, bool validation) {
    if (!validation || !validator) {
        setValidator({});
        return;
    }
    // The text argument is dropped because the choice decides. The validator must accept -1, which
    // stands for no choice.
    setValidator([this, validator](const QString&) { return validator(selectedIndex()); });
}

void LabeledDropdownField::setTrailingText(const QString& text) { setSuffixText(text); }

// ---- LabeledChoiceField ----

LabeledChoiceField::LabeledChoiceField(Tx label, const QStringList& itemLabels, int selectedIndex, QWidget* parent)
    : OutlinedField(new QComboBox, parent) {
    combo_ = qobject_cast<QComboBox*>(editor());
    combo_->addItems(itemLabels);
    combo_->setCurrentIndex(selectedIndex);
    setLabel(label);
    combo_->installEventFilter(this);
    connect(combo_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        onEdited();
        emit chosen(index);
    });
}

void LabeledChoiceField::setItemValidator(std::function<ValidationResult(int)> validator) {
    if (!validator) return setValidator({});
    // This box cannot be typed in, so its index alone tells the choice; it is -1 when nothing is
    // selected.
    setValidator([this, validator](const QString&) { return validator(combo_->currentIndex()); });
}

// The field has no list of its own: it is read-only, shows an arrow and leaves what opens to the
// tap callback.
DropdownLookField::DropdownLookField(Tx label, std::function<void()> onTap, QWidget* parent)
    : LabeledTextField(label, Options{.readOnly = true}, parent) {
    auto* arrow = new QLabel;
    arrow->setPixmap(kitPixmap(KitIcon::arrowDown, colors::secondaryText, 18, devicePixelRatioF()));
    setSuffixWidget(arrow);
    setOnTap(std::move(onTap));
    lineEdit()->setCursor(Qt::PointingHandCursor);
}

// ---- LabeledDropdownRow ----

namespace {
// A choice of up to ten characters (a date, a decimal sample) stays whole; a longer one is cut.
constexpr int kDropdownRowMinimumChoiceLength = 5;
constexpr int kDropdownRowWholeChoiceLength = 10;
}  // namespace

QString dropdownRowLabel(const QString& label, double windowWidth) {
    const QString text = label + QStringLiteral(" ");
    // The limit counts characters, not pixels, and the added space counts too. A 400 px window
    // allows 20, so a label of 25 characters is cut to 20 plus "..."; in a 1000 px window, with a
    // limit of 50, it stays whole.
    const int limit = std::max(0, int(windowWidth * 0.05));
    if (text.size() > limit) return text.left(limit) + QStringLiteral("...");
    return text;
}

LabeledDropdownRow::LabeledDropdownRow(const QString& label, const QStringList& itemLabels, int selectedIndex,
                                       QWidget* parent)
    : QWidget(parent),
      label_(label) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    labelView_ = new QLabel(this);
    labelView_->setFont(appFont(16, 500));
    row->addWidget(labelView_);
    combo_ = new QComboBox(this);
    combo_->addItems(itemLabels);
    combo_->setCurrentIndex(selectedIndex);
    // The choice gives way to a short cell, not the label: its longest item would widen the row
    // (a narrow settings grid then scrolled sideways); the open list still shows every item whole.
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    int longest = 0;
    for (const QString& item : itemLabels) longest = std::max(longest, int(item.size()));
    // The longest item sets the width within bounds: 3 characters reserve 5, 8 reserve 8 and 30
    // reserve 10.
    combo_->setMinimumContentsLength(std::clamp(longest, kDropdownRowMinimumChoiceLength, kDropdownRowWholeChoiceLength));
    combo_->setStyleSheet(QStringLiteral("QComboBox { border: none; border-bottom: 1px solid %1; border-radius: 0px; }"
                                         "QComboBox:focus { border-bottom: 1px solid %2; }")
                              .arg(css(colors::fieldBorder), css(colors::primary)));
    row->addWidget(combo_, 1);
    connect(combo_, qOverload<int>(&QComboBox::activated), this, &LabeledDropdownRow::chosen);
    labelView_->setText(shownLabel());
}

QString LabeledDropdownRow::shownLabel() const { return dropdownRowLabel(label_, window()->width()); }

void LabeledDropdownRow::resizeEvent(QResizeEvent* event) {
    // The cut depends on the window's width, not the row's, so a new layout pass caused by the
    // changed text arrives at the same text again.
    labelView_->setText(shownLabel());
    QWidget::resizeEvent(event);
}

}  // namespace uikit
