/*
 * Builds the parts of an entry screen's form and ties them to the page through callbacks. Widgets
 * get a parent that owns them, and the returned pointers let the page fill or watch them later.
 * Dates and amounts reach the page only when there is a value, and pickers are refilled silently.
 * After a save the toast goes to the window and the close waits until the current event is done.
 */
#include "uikit/entry_form.h"

#include "uikit/cards.h"
#include "uikit/form_views.h"
#include "uikit/number_format.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace uikit {

// `owner` must not have a layout yet, since a QWidget takes only one. The scroll area has stretch
// 1, so what the page adds to `outer` afterwards sits below it and does not scroll.
ScrolledForm scrolledForm(QWidget* owner) {
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(owner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll, 1);
    auto* form = new QWidget(scroll);
    scroll->setWidget(form);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    return {outer, form, column};
}

QLabel* formCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(appFont(14, 600));
    return label;
}

QLabel* headerFigure(QHBoxLayout* header, const QString& caption, const char* name, QWidget* parent) {
    header->addWidget(formCaption(caption, parent));
    auto* figure = new QLabel(parent);
    figure->setObjectName(QString::fromLatin1(name));
    figure->setFont(appFont(14, 600));
    header->addWidget(figure);
    header->addStretch(1);
    return figure;
}

EntryDateChip* entryDateChip(const QDateTime& date, std::function<void(const QDateTime&)> picked, QWidget* parent) {
    return new EntryDateChip(
        date, DateType::simpleDate,
        [picked = std::move(picked)](std::optional<QDateTime> d) {
            if (d) picked(*d);
        },
        parent);
}

EntryFormCard entryFormCard(QWidget* parent) {
    auto* card = new AccentCard(parent);
    auto* form = card->contentLayout();
    form->setContentsMargins(16, 16, 16, 16);
    return {card, form};
}

LabeledTextField* requiredAmountField(Tx label, const QString& initial, QWidget* parent) {
    LabeledTextField::Options options;
    options.required = true;
    options.keyboard = KeyboardType::number;
    options.initialValue = initial;
    return new LabeledTextField(label, options, parent);
}

// Text that does not parse never reaches `typed`, so the page's amount can be older than what the
// field shows. The connection ends with `field` or `context`, whichever goes first.
void onAmountTyped(LabeledTextField* field, QObject* context, std::function<void(double)> typed) {
    QObject::connect(field, &LabeledTextField::textChanged, context, [typed = std::move(typed)](const QString& text) {
        if (const auto value = parseAmountText(text.trimmed(), 2)) typed(*value);
    });
}

MultilineTextField* entryNoteField(Tx label, const char* name, const QString* stored, QWidget* parent) {
    auto* note = new MultilineTextField(label, 5, 500, parent);
    note->setObjectName(QString::fromLatin1(name));
    if (stored) note->textEdit()->setPlainText(*stored);
    return note;
}

void fillPicker(LabeledDropdownField* picker, const QStringList& texts, int selected) {
    QComboBox* combo = picker->comboBox();
    // The calls below change the current index and would signal it. Adding to an empty box also
    // makes item 0 current: with three texts and `selected` -1 the index goes to 0, and only the
    // last call brings it back to -1.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(texts);
    combo->setCurrentIndex(selected);
}

void closeSoon(QWidget* page, const std::function<void()>& close) {
    // With `page` as its context the timer drops the call if the page is deleted first. `close` is
    // copied because the caller's reference may be gone by then.
    if (close) QTimer::singleShot(0, page, [close] { close(); });
}

void closeAfterSaved(QWidget* page, const QString& message, const std::function<void()>& close) {
    showStatusToast(page->window(), message);
    closeSoon(page, close);
}

}  // namespace uikit
