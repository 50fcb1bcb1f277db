/*
 * Draws the SMS template list and the editor for one type's text, each page built around a cubit
 * it takes over. Both pages follow the same path: a click calls the page or its cubit, the cubit
 * emits a new state, and render() brings the widgets in line with it. The list keeps a copy of the
 * items it last drew and rebuilds its cards when the items differ from that copy. The editor keeps
 * its widgets for its whole life; render() there switches between Save and progress and closes the
 * page after a finished save. Permission is checked at the moment of the click, so the Edit and
 * Reset buttons show even to a user who may not use them.
 */
#include "messages/sms_templates/ui/sms_template_pages.h"

#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/layout.h"
#include "uikit/save_outcome.h"
#include "uikit/status_views.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "messages/sms_templates/ui/sms_template_pages_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTextCursor>
#include <QVBoxLayout>

namespace messages {

namespace {
using uikit::Tx;

// Small label in the secondary text colour, owned by its parent; used for the type's sub-label,
// the message text and the token hint.
QLabel* grey(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(uikit::appFont(12));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    return label;
}

// The pill beside a type's name. One colour serves both parts: the text has it in full and the
// background has it at a tenth of the opacity, so a change of colour needs just one edit.
QLabel* badge(bool customized, QWidget* parent) {
    const QColor colour = customized ? uikit::colors::primary : uikit::colors::secondaryText;
    QColor tint = colour;
    tint.setAlphaF(0.1);
    auto* label = new QLabel(uikit::tr2(customized ? kCustomized : kDefault), parent);
    label->setObjectName(QStringLiteral("smsTemplateBadge"));
    label->setFont(uikit::appFont(12, 500));
    label->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 8px;")
                             .arg(uikit::css(colour), uikit::css(tint)));
    return label;
}

}  // namespace

// ---- The list ----

SmsTemplateListPage::SmsTemplateListPage(std::unique_ptr<SmsTemplateListCubit> cubit, core::MenuPermission permission,
                                         std::function<void(SmsTemplateType, const std::optional<SmsTemplateEntry>&)> openEntry,
                                         QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), permission_(permission), openEntry_(std::move(openEntry)) {
    // The order of the two widgets added to stack_ matters: render() picks the progress view as
    // index 0 and the scrolled cards as index 1.
    setObjectName(QStringLiteral("smsTemplateListPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    auto* title = new QLabel(this);
    title->setFont(uikit::appFont(18, 600));
    uikit::bindText(title, kTitle);
    column->addWidget(title);
    auto* host = new QWidget(this);
    stack_ = new QStackedLayout(host);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), host));
    auto* scroll = new QScrollArea(host);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    // cards_ belongs to the widget inside the scroll area, so render() finds the parent for new
    // cards through cards_->parentWidget().
    cards_ = new QVBoxLayout(list);
    cards_->setSpacing(10);
    scroll->setWidget(list);
    stack_->addWidget(scroll);
    column->addWidget(host, 1);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // Card texts are translated once, when a card is built. The items do not change with the
    // language, so without clearing shownItems_ render() would see equal lists and leave the old
    // language on screen.
    uikit::onLanguageChanged(this, [this] {
        shownItems_.clear();
        render();
    });
    // The cubit may already hold items before the connection above is made, so the first drawing
    // cannot wait for a signal.
    render();
}

// Write permission is needed even to open the editor. The callback gets the row only for a
// customized item; for a default it gets the type with no entry, which makes the editor's first
// save an insert.
void SmsTemplateListPage::editItem(const SmsTemplateListItem& item) {
    if (!permission_.isWrite) {
        uikit::AppBanners::of(this).showNoEditAccess();
        return;
    }
    // A default text is not copied into the editor.
    if (openEntry_) openEntry_(item.type, item.isCustomized ? item.template_ : std::nullopt);
}

// Resetting deletes the business's own row, hence the delete permission and the delete dialog. The
// card is not touched here: it changes once the cubit's watch delivers the new items.
void SmsTemplateListPage::resetItem(const SmsTemplateListItem& item) {
    if (!permission_.isDelete) {
        uikit::AppBanners::of(this).showNoDeleteAccess();
        return;
    }
    // The dialog answers later, when the page may be gone; the guarded pointer turns a late
    // confirmation into a no-op. The item is captured by value for the same reason.
    QPointer<SmsTemplateListPage> self(this);
    uikit::showDeleteDialogFor(uikit::tr2(smsTemplateLabel(item.type)), uikit::tr2(kReset),
                               [self, item] {
                                   if (self) self->cubit_->resetToDefault(item);
                               },
                               this);
}

// Shows progress or the cards, and rebuilds the cards from scratch when the items changed. A state
// that differs only in status or message leaves the cards, and the scroll position, as they are.
void SmsTemplateListPage::render() {
    const SmsTemplateListState& s = cubit_->state();
    stack_->setCurrentIndex(s.status == SmsTemplateListStatus::loading ? 0 : 1);
    // While loading, shownItems_ stays as it was, so a reload that ends with the same items costs
    // no rebuild.
    if (s.status == SmsTemplateListStatus::loading || s.items == shownItems_) return;
    shownItems_ = s.items;
    // takeAt hands over the layout item but not its widget, so both are freed separately. The
    // widget goes by deleteLater because the rebuild may run inside a click on one of its own
    // buttons. The closing stretch has no widget, hence the check.
    while (QLayoutItem* old = cards_->takeAt(0)) {
        if (old->widget()) old->widget()->deleteLater();
        delete old;
    }
    for (const SmsTemplateListItem& item : s.items) {
        auto* card = new uikit::AccentCard(cards_->parentWidget());
        card->setObjectName(QStringLiteral("smsTemplateCard_") + smsTemplateKey(item.type));
        auto* inner = card->contentLayout();
        inner->setContentsMargins(16, 12, 16, 12);
        auto* top = new QHBoxLayout;
        auto* label = new QLabel(uikit::tr2(smsTemplateLabel(item.type)), card);
        label->setFont(uikit::appFont(16, 500));
        top->addWidget(label);
        if (const auto sub = smsTemplateSubLabel(item.type))
            top->addWidget(grey(QStringLiteral("(") + uikit::tr2(*sub) + QStringLiteral(")"), card));
        top->addWidget(badge(item.isCustomized, card));
        top->addStretch(1);
        auto* edit = new QPushButton(uikit::kitIcon(uikit::KitIcon::edit, uikit::colors::primary, 18), uikit::tr2(kEdit), card);
        edit->setObjectName(QStringLiteral("smsTemplateEdit"));
        edit->setFlat(true);
        // The item is captured by value: the loop variable refers into the cubit's state, which
        // the next emit replaces.
        connect(edit, &QPushButton::clicked, this, [this, item] { editItem(item); });
        top->addWidget(edit);
        // A default has no row of the business to delete, so it gets no Reset button.
        if (item.isCustomized) {
            auto* reset = new QPushButton(uikit::kitIcon(uikit::KitIcon::undo, uikit::colors::primary, 18),
                                          uikit::tr2(kReset), card);
            reset->setObjectName(QStringLiteral("smsTemplateReset"));
            reset->setFlat(true);
            connect(reset, &QPushButton::clicked, this, [this, item] { resetItem(item); });
            top->addWidget(reset);
        }
        inner->addLayout(top);
        // A missing template and a template with an empty message both end as an empty text, and
        // the card then shows kNoMessage.
        const QString text = item.template_ ? item.template_->message : QString();
        auto* box = new QScrollArea(card);
        box->setFrameShape(QFrame::NoFrame);
        // The fixed height keeps the cards even; a longer message scrolls inside its box.
        box->setFixedHeight(48);
        box->setWidgetResizable(true);
        auto* message = grey(text.isEmpty() ? uikit::tr2(kNoMessage) : text, box);
        message->setObjectName(QStringLiteral("smsTemplateMessage"));
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        box->setWidget(message);
        inner->addWidget(box);
        cards_->addWidget(card);
    }
    cards_->addStretch(1);
}

// ---- The editor ----

SmsTemplateEntryPage::SmsTemplateEntryPage(std::unique_ptr<SmsTemplateEntryCubit> cubit, std::function<void()> close,
                                           QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), close_(std::move(close)) {
    setObjectName(QStringLiteral("smsTemplateEntryPage"));
    const SmsTemplateEntryState& s = cubit_->state();
    // shown_ starts equal to the current state, so the first render() has no difference to report
    // as a save outcome.
    shown_ = s;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    auto* header = new QLabel(smsTemplateTitle(cubit_->type()), this);
    header->setObjectName(QStringLiteral("smsTemplateEntryHeader"));
    header->setFont(uikit::appFont(18, 600));
    column->addWidget(header);
    auto* card = new uikit::AccentCard(this);
    body_ = card;
    auto* form = card->contentLayout();
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(12);
    auto* hint = grey(QString(), card);
    uikit::bindText(hint, kTapToken);
    form->addWidget(hint);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // The chips depend on the type alone, which is fixed for the cubit's life, so they are built
    // once.
    for (const QString& token : smsTemplateTokens(cubit_->type())) {
        auto* chip = new QPushButton(token, card);
        chip->setObjectName(QStringLiteral("smsTemplateToken"));
        chip->setFlat(true);
        // A chip must not take the focus: insertToken() asks whether the text field has it, and
        // would otherwise put the token at the end instead of at the cursor.
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; padding: 4px 8px; }")
                                .arg(uikit::css(uikit::colors::primary)));
        connect(chip, &QPushButton::clicked, this, [this, token] { insertToken(token); });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    form->addLayout(chips);
    message_ = new uikit::LabeledTextField(
        kMessage, uikit::LabeledTextField::Options{.initialValue = s.text, .maxLines = 6}, card);
    message_->setObjectName(QStringLiteral("smsTemplateMessageField"));
    message_->setValidator([](const QString& text) { return smsTemplateMessageProblem(text); });
    // The cubit gets the text first. The field is checked during typing only in the always mode,
    // so a user who has not yet tried to save sees no error while writing.
    connect(message_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        cubit_->messageChanged(text);
        if (cubit_->state().validationMode == TemplateValidationMode::always) message_->validate();
    });
    form->addWidget(message_);
    // The cubit decides whether to save; the validate call that follows makes the field show the
    // problem of a blank text.
    save_ = new uikit::PrimaryButton(kSave, [this] {
        cubit_->saveTemplate();
        message_->validate();
    }, card);
    save_->setObjectName(QStringLiteral("smsTemplateSave"));
    progress_ = uikit::addCentredSave(this, form, save_, card);
    column->addWidget(card);
    column->addStretch(1);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

// Finds a chip by its exact token text, since the chips share one object name. Null when the type
// offers no such token.
QPushButton* SmsTemplateEntryPage::tokenChip(const QString& token) const {
    for (QPushButton* chip : findChildren<QPushButton*>(QStringLiteral("smsTemplateToken")))
        if (chip->text() == token) return chip;
    return nullptr;
}

// Puts the token in through insertTemplateToken() and writes the whole text back. With the cursor
// at 5 and a token of 6 characters, the cursor ends at 11, so typing goes on right after the
// token.
void SmsTemplateEntryPage::insertToken(const QString& token) {
    QPlainTextEdit* edit = message_->textEdit();
    const QTextCursor cursor = edit->textCursor();
    // No cursor placed by the user (the field never had the focus): the token goes at the end.
    const int start = edit->hasFocus() || cursor.hasSelection() ? cursor.selectionStart() : -1;
    const TokenInsertion done = insertTemplateToken(edit->toPlainText(), start, token);
    edit->setPlainText(done.text);
    // setPlainText moves the cursor back to the start, so it is set again from a fresh
    // QTextCursor.
    QTextCursor after = edit->textCursor();
    after.setPosition(done.cursor);
    edit->setTextCursor(after);
    cubit_->messageChanged(done.text);
}

// Save and progress swap places, so there is no button to press during a save.
void SmsTemplateEntryPage::render() {
    const SmsTemplateEntryState& s = cubit_->state();
    const bool loading = s.status == SmsTemplateEntryStatus::loading;
    save_->setVisible(!loading);
    progress_->setVisible(loading);
    // closed_ is set before close_() runs, so a further state change during or after the closing
    // cannot call it a second time and leave one page too many.
    if (uikit::showSaveOutcome(this, s, shown_) && !closed_ && close_) {
        closed_ = true;
        close_();
    }
}

}  // namespace messages
