/*
 * Runs an entry form for a party whose state lives in a cubit. Text edits go from the fields into
 * the cubit, and each state change comes back through render(), which rechecks the fields,
 * switches the submit button and raises a toast. The button and the Enter signals of the name and
 * mobile fields all lead to submit(), which checks before it saves. The dialog closes nothing
 * itself: it emits saved or closeRequested, and showQuickPartyEntryDialog ties these to a modal
 * overlay.
 */
#include "parties/ui/quick_party_entry_dialog.h"

#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/list_views.h"
#include "uikit/screen_blocks.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "parties/ui/quick_party_entry_dialog_texts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace parties {
namespace {

using uikit::Tx;
}  // namespace

// The state copy in shown_ is read through cubit_, so cubit_ has to stay declared before shown_ in
// the class. Starting from that copy gives the first render() something to compare with.
QuickPartyEntryDialog::QuickPartyEntryDialog(std::unique_ptr<QuickPartyEntryCubit> cubit, QWidget* parent)
    : QFrame(parent),
      cubit_(this, std::move(cubit)),
      shown_(cubit_->state()) {
    setObjectName(QStringLiteral("quickPartyEntryDialog"));
    setStyleSheet(QStringLiteral("#quickPartyEntryDialog { background: white; border-radius: 12px; }"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(16);
    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("quickPartyEntryTitle"));
    title->setFont(uikit::appFont(16, 600));
    uikit::bindText(title, kTitle);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("quickPartyEntryClose"));
    close->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::danger, 20));
    close->setAutoRaise(true);
    uikit::bindToolTip(close, kClose);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    uikit::LabeledTextField::Options required;
    required.required = true;
    // The lambda changes a copy of the options, so autofocus stays off for the mobile field, which
    // is built from the same `required` below.
    name_ = new uikit::LabeledTextField(
        kPartyName,
        [&] {
            auto o = required;
            o.autofocus = true;
            return o;
        }(),
        this);
    name_->setObjectName(QStringLiteral("quickPartyNameField"));
    name_->setValidator([](const QString& text) { return quickPartyNameValidator(text); });
    column->addWidget(name_);

    auto mobileOptions = required;
    mobileOptions.keyboard = uikit::KeyboardType::phone;
    mobile_ = new uikit::LabeledTextField(kMobileNumber, mobileOptions, this);
    mobile_->setObjectName(QStringLiteral("quickPartyMobileField"));
    // The used phones are read from the cubit at each check instead of being captured here, so a
    // list that changes later still counts.
    mobile_->setValidator(
        [this](const QString& text) { return quickPartyMobileValidator(text, cubit_->state().usedPhones); });
    column->addWidget(mobile_);

    // For a customer company_ stays null, so code that touches it must test it first.
    if (partyType() == PartyType::supplier) {
        company_ = new uikit::LabeledTextField(kCompanyName, uikit::LabeledTextField::Options{}, this);
        company_->setObjectName(QStringLiteral("quickPartyCompanyField"));
        column->addWidget(company_);
        connect(company_, &uikit::LabeledTextField::textChanged, this,
                [this](const QString& text) { cubit_->updateQuickPartyFields(std::nullopt, std::nullopt, text); });
    }

    submit_ = new uikit::SubmitButton([this] { submit(); }, this);
    submit_->setObjectName(QStringLiteral("quickPartySubmit"));
    column->addWidget(submit_);

    connect(close, &QToolButton::clicked, this, &QuickPartyEntryDialog::closeRequested);
    connect(name_, &uikit::LabeledTextField::textChanged, this,
            [this](const QString& text) { cubit_->updateQuickPartyFields(text); });
    connect(mobile_, &uikit::LabeledTextField::textChanged, this,
            [this](const QString& text) { cubit_->updateQuickPartyFields(std::nullopt, text); });
    connect(name_, &uikit::LabeledTextField::submitted, this, [this] { submit(); });
    connect(mobile_, &uikit::LabeledTextField::submitted, this, [this] { submit(); });
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // Runs the validators again so that their messages can follow the new language. A form not yet
    // submitted is left alone, or switching language would mark untouched fields as wrong.
    uikit::onLanguageChanged(this, [this] {
        if (cubit_->state().validationMode == QuickPartyValidationMode::always) validate();
    });
}

bool QuickPartyEntryDialog::validate() {
    // Both fields are checked before the results are combined; a direct && would skip the mobile
    // check, and its message, whenever the name fails.
    const bool nameOk = name_->validate();
    const bool mobileOk = mobile_->validate();
    return nameOk && mobileOk;
}

void QuickPartyEntryDialog::keyPressEvent(QKeyEvent* event) {
    if (!uikit::closeOnEscape(event, [this] { emit closeRequested(); })) QFrame::keyPressEvent(event);
}

void QuickPartyEntryDialog::submit() {
    // Enter in a field gets here even while the button is disabled, so this test is what stops a
    // second save during the first.
    if (cubit_->state().status == QuickPartyEntryStatus::loading) return;
    // Comes before the check so that a form that fails it also counts as submitted and is
    // rechecked by render() on later edits.
    cubit_->markSubmitted();
    if (!validate()) return;
    // The save may end after the dialog is gone; the guarded pointer is then null and the signal
    // is dropped.
    QPointer<QuickPartyEntryDialog> self(this);
    cubit_->saveQuickParty([self](const Party& party) {
        if (self) emit self->saved(party);
    });
}

void QuickPartyEntryDialog::render() {
    const QuickPartyEntryState& s = cubit_->state();
    // The new state is stored before anything acts on it, so a nested render() compares with the
    // latest one. Typing "Al" after "A" gives before.name "A" and s.name "Al".
    const QuickPartyEntryState before = std::exchange(shown_, s);
    // Once submitted the form checks itself on every change, the used phones included.
    if (s.validationMode == QuickPartyValidationMode::always &&
        (before.name != s.name || before.mobileNumber != s.mobileNumber || before.usedPhones != s.usedPhones ||
         before.validationMode != s.validationMode))
        validate();
    submit_->setEnabled(s.status != QuickPartyEntryStatus::loading);
    // Just the step from no message to a message raises a toast, so one that stays in the state
    // through later changes is not repeated. Without a parent, window() would be the dialog
    // itself.
    if (before.message.isEmpty() && !s.message.isEmpty() && parentWidget())
        uikit::showStatusToast(
            window(), s.message, std::nullopt,
            s.status == QuickPartyEntryStatus::failure ? uikit::ScaffoldStatus::error : uikit::ScaffoldStatus::success);
}

uikit::ModalOverlay* showQuickPartyEntryDialog(PartyRepository& repository, const QString& businessId,
                                               const QString& userId, PartyType partyType, QWidget* context,
                                               std::function<void(const std::optional<Party>&)> onFinished) {
    auto* dialog =
        new QuickPartyEntryDialog(std::make_unique<QuickPartyEntryCubit>(repository, businessId, userId, partyType));
    const int windowWidth = context && context->window() ? context->window()->width() : 1200;
    // Three tenths of the window, but at least 320: a 1600 wide window gives 480, a 1000 wide one
    // gives 300 and so 320.
    dialog->setFixedWidth(qMax(320, int(windowWidth * 0.3)));
    auto* overlay = new uikit::ModalOverlay(context, dialog, false);
    overlay->setObjectName(QStringLiteral("quickPartyEntryOverlay"));
    // The result is given once, however the overlay ends (saved, close icon, Escape, a closed window).
    auto result = std::make_shared<std::optional<Party>>();
    // The party is stored before the overlay closes because the finished handler reads it. The
    // other ways of closing leave the shared result empty.
    QObject::connect(dialog, &QuickPartyEntryDialog::saved, overlay, [overlay, result](const Party& party) {
        *result = party;
        overlay->closeOverlay();
    });
    QObject::connect(dialog, &QuickPartyEntryDialog::closeRequested, overlay, [overlay] { overlay->closeOverlay(); });
    QObject::connect(overlay, &uikit::ModalOverlay::finished, overlay, [result, onFinished = std::move(onFinished)] {
        if (onFinished) onFinished(*result);
    });
    return overlay;
}

}  // namespace parties
