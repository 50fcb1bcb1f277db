/*
 * Builds the form that adds or edits a party, and the page around it that reports the result and
 * leaves. Choices such as the party type, the picture and the note go straight to the cubit and
 * come back through its state, which render() copies onto the widgets. Typed texts stay in their
 * fields until submit() validates them and hands them over through values(). The form and the page
 * listen to the same cubit, and each keeps the state it last showed in shown_, so that a toast, a
 * new layout or the closing follows from a change and not from each render.
 */
#include "parties/ui/party_entry_page.h"

#include "core/attachments/ui/attachment_preview_dialog.h"
#include "uikit/buttons.h"
#include "uikit/dates.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/form_views.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "parties/ui/party_entry_page_texts.h"

#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace parties {
namespace {

using uikit::Tx;

// The field's text is the only place the form keeps the opening date. openDatePicker() and
// values() read the day back with readOpeningDate(), so the format written here has to stay one
// which that function can read.
QString openingDateText(const QDate& day) { return uikit::formatDateByType(uikit::currentLocale(), day.startOfDay()); }

// The note editor over the context's window; `onSaved` gets the new note.
void showPartyNoteDialog(QWidget* context, const QString& note, std::function<void(const QString&)> onSaved) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("partyNoteDialog"));
    card->setStyleSheet(QStringLiteral("#partyNoteDialog { background: white; border-radius: 12px; }"));
    card->setFixedWidth(420);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    auto* field = new uikit::MultilineTextField(kEntryNote, 4, 500, card);
    field->setObjectName(QStringLiteral("partyNoteField"));
    field->textEdit()->setPlainText(note);
    column->addWidget(field);
    // The overlay is made before the save button because the button's handler has to close it.
    auto* overlay = new uikit::ModalOverlay(context, card, true);
    QPointer<uikit::ModalOverlay> guard(overlay);
    auto* save = new uikit::PrimaryButton(
        kEntrySave,
        [guard, field, onSaved] {
            // The text is read before the callback runs, so the result does not depend on the
            // field still being there afterwards. The overlay is closed last, and through the
            // guard, since the callback may already have led to its removal.
            const QString text = field->text();
            if (onSaved) onSaved(text);
            if (guard) guard->closeOverlay();
        },
        card);
    save->setObjectName(QStringLiteral("partyNoteSave"));
    column->addWidget(save);
}

}  // namespace

// The order matters here: the widgets are built, the initial texts are set, and only then are the
// signals connected, so that filling the form does not run its own handlers. The first
// placeFields() and render() come last, because they touch nearly all the widgets made above.
PartyEntryForm::PartyEntryForm(PartyEntryCubit& cubit, Setup setup, QWidget* parent)
    : QWidget(parent), cubit_(cubit), setup_(std::move(setup)), shown_(cubit.state()) {
    // Filling in the system's date here lets the later calls of today() go without a check for an
    // empty function.
    if (!setup_.today) setup_.today = [] { return QDate::currentDate(); };
    // The function is tested before it is called, as calling an empty std::function throws.
    // Without it the opening balance stays locked until a watch reports the setting as on.
    openingEnabled_ = setup_.openingBalanceEnabled && setup_.openingBalanceEnabled();
    // An empty optional means a new party. The button's text, the initial texts and the update
    // flag in submit() all depend on it.
    const std::optional<Party>& party = cubit_.party();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // 1. The party type.
    auto* typePanel = new QFrame(this);
    typePanel->setObjectName(QStringLiteral("partyTypePanel"));
    auto* typeColumn = new QVBoxLayout(typePanel);
    auto* typeTitle = new QLabel(typePanel);
    typeTitle->setFont(uikit::appFont(14, 600));
    uikit::bindText(typeTitle, kPartyTypeTitle);
    typeColumn->addWidget(typeTitle);
    auto* typeRow = new QHBoxLayout;
    // The radio rows only report the choice to the cubit. Which one is checked is set by render()
    // from the state, so the two cannot both end up chosen.
    customer_ = new uikit::RadioOptionRow(kEntryCustomer, shown_.partyType == PartyType::customer,
                                          [this] { cubit_.setPartyType(PartyType::customer); }, typePanel);
    customer_->setObjectName(QStringLiteral("partyTypeCustomer"));
    supplier_ = new uikit::RadioOptionRow(kEntrySupplier, shown_.partyType == PartyType::supplier,
                                          [this] { cubit_.setPartyType(PartyType::supplier); }, typePanel);
    supplier_->setObjectName(QStringLiteral("partyTypeSupplier"));
    typeRow->addWidget(customer_);
    typeRow->addWidget(supplier_);
    typeRow->addStretch(1);
    typeColumn->addLayout(typeRow);
    column->addWidget(typePanel);

    // 2. The fields.
    uikit::LabeledTextField::Options required;
    required.required = true;
    auto nameOptions = required;
    nameOptions.autofocus = true;
    name_ = new uikit::LabeledTextField(kEntryPartyName, nameOptions, this);
    name_->setObjectName(QStringLiteral("partyNameField"));
    name_->setValidator([](const QString& text) { return partyNameValidator(text); });
    uikit::LabeledTextField::Options phone;
    phone.keyboard = uikit::KeyboardType::phone;
    mobile_ = new uikit::LabeledTextField(kEntryMobileNumber, phone, this);
    mobile_->setObjectName(QStringLiteral("partyMobileField"));
    // The used numbers are read from the state at each run and not captured once, so numbers that
    // arrive after the form was built are checked too. render() runs this validator again when
    // they change.
    mobile_->setValidator([this](const QString& text) { return partyMobileValidator(text, cubit_.state().usedPhones); });
    address_ = new uikit::LabeledTextField(kEntryAddress, uikit::LabeledTextField::Options{}, this);
    address_->setObjectName(QStringLiteral("partyAddressField"));
    uikit::LabeledTextField::Options number;
    number.keyboard = uikit::KeyboardType::number;
    creditLimit_ = new uikit::LabeledTextField(kCreditLimit, number, this);
    creditLimit_->setObjectName(QStringLiteral("partyCreditLimitField"));
    creditLimit_->setValidator([](const QString& text) { return creditLimitValidator(text); });
    company_ = new uikit::LabeledTextField(kEntryCompanyName, uikit::LabeledTextField::Options{}, this);
    company_->setObjectName(QStringLiteral("partyCompanyField"));
    // The grid stays empty here. placeFields() puts the fields in, because their cells depend on
    // the party type and the width.
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(16);
    grid_->setVerticalSpacing(8);
    column->addLayout(grid_);

    // 3. The opening balance, the picture and the note.
    auto* extras = new QHBoxLayout;
    extras->setSpacing(12);
    auto* opening = new QWidget(this);
    auto* openingColumn = new QVBoxLayout(opening);
    openingColumn->setContentsMargins(0, 0, 0, 0);
    openingColumn->setSpacing(16);
    openingHeader_ = new QWidget(opening);
    openingHeader_->setObjectName(QStringLiteral("openingBalanceHeader"));
    auto* headerRow = new QHBoxLayout(openingHeader_);
    headerRow->setContentsMargins(0, 0, 0, 0);
    openingLabel_ = new QLabel(openingHeader_);
    openingLabel_->setFont(uikit::appFont(14, 600));
    uikit::bindText(openingLabel_, kOpeningBalance);
    switch_ = new uikit::ToggleSwitch(openingHeader_);
    switch_->setObjectName(QStringLiteral("openingBalanceSwitch"));
    switch_->setCheckable(true);
    headerRow->addWidget(openingLabel_);
    headerRow->addStretch(1);
    headerRow->addWidget(switch_);
    // A mouse press goes first to the widget under the cursor, so the label and the switch need
    // the filter as well as the header around them.
    openingHeader_->installEventFilter(this);
    openingLabel_->installEventFilter(this);
    switch_->installEventFilter(this);
    openingColumn->addWidget(openingHeader_);

    openingFields_ = new QWidget(opening);
    auto* fieldsRow = new QHBoxLayout(openingFields_);
    fieldsRow->setContentsMargins(0, 0, 0, 0);
    fieldsRow->setSpacing(12);
    amount_ = new uikit::LabeledTextField(kEntryAmount, number, openingFields_);
    amount_->setObjectName(QStringLiteral("openingAmountField"));
    amount_->setSuffixText(QStringLiteral("৳"));
    amount_->setValidator([](const QString& text) { return openingAmountValidator(text); });
    uikit::LabeledTextField::Options dateOptions;
    // The date cannot be typed. Its text comes from the constructor or from the picker, which a
    // tap opens.
    dateOptions.readOnly = true;
    date_ = new uikit::LabeledTextField(kEntryDate, dateOptions, openingFields_);
    date_->setObjectName(QStringLiteral("openingDateField"));
    date_->setValidator([](const QString& text) { return openingDateValidator(text); });
    date_->setOnTap([this] { openDatePicker(); });
    fieldsRow->addWidget(amount_, 1);
    fieldsRow->addWidget(date_, 1);
    openingColumn->addWidget(openingFields_);

    openingTypes_ = new QWidget(opening);
    auto* typesRow = new QHBoxLayout(openingTypes_);
    typesRow->setContentsMargins(0, 0, 0, 0);
    typesRow->addStretch(1);
    due_ = new uikit::RadioOptionRow(kDue, shown_.openingBalanceType == OpeningBalanceType::due,
                                     [this] { cubit_.setOpeningBalanceType(OpeningBalanceType::due); }, openingTypes_);
    due_->setObjectName(QStringLiteral("openingDueChoice"));
    advance_ = new uikit::RadioOptionRow(kAdvancePaid, shown_.openingBalanceType == OpeningBalanceType::advance,
                                         [this] { cubit_.setOpeningBalanceType(OpeningBalanceType::advance); },
                                         openingTypes_);
    advance_->setObjectName(QStringLiteral("openingAdvanceChoice"));
    typesRow->addWidget(due_);
    typesRow->addWidget(advance_);
    typesRow->addStretch(1);
    openingColumn->addWidget(openingTypes_);
    extras->addWidget(opening, 1);

    auto* side = new QVBoxLayout;
    // The callbacks change only the cubit. The picture appears when render() passes the state's
    // imagePath to the widget.
    attachment_ = core::previewedAttachment(
        uikit::AttachmentPreview::Callbacks{.onGallery = [this] { cubit_.pickImage(uikit::PickSource::gallery); },
                                            .onCamera = [this] { cubit_.pickImage(uikit::PickSource::camera); },
                                            .onRemove = [this] { cubit_.clearImage(); },
                                            .onPreview = {}},
        this);
    attachment_->setObjectName(QStringLiteral("partyAttachment"));
    note_ = new uikit::EntryNoteButton(
        [this](const QString& note) {
            // The dialog stays open after this handler has returned, so its save callback holds a
            // guarded pointer and does nothing once the form is gone.
            QPointer<PartyEntryForm> self(this);
            showPartyNoteDialog(this, note, [self](const QString& text) {
                if (self) self->cubit_.setNote(text);
            });
        },
        this);
    note_->setObjectName(QStringLiteral("partyNoteButton"));
    side->addWidget(attachment_);
    side->addWidget(note_);
    side->addStretch(1);
    extras->addLayout(side);
    column->addLayout(extras);

    // 4. The save button.
    save_ = new uikit::PrimaryButton(party ? kUpdateParty : kAddNewParty, [this] { submit(); }, this);
    save_->setObjectName(QStringLiteral("partySaveButton"));
    auto* bar = new QProgressBar(this);
    // An empty range makes QProgressBar show a moving busy indicator, as the progress of a save is
    // not measured.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    progress_ = bar;
    progress_->setObjectName(QStringLiteral("partySaveProgress"));
    column->addWidget(save_);
    column->addWidget(progress_);
    column->addStretch(1);

    // The texts of the party being edited, or a new party's.
    if (party) {
        name_->setText(party->partyName);
        mobile_->setText(party->mobileNumber);
        address_->setText(party->address);
        company_->setText(party->companyName);
        creditLimit_->setText(uikit::formatNumberForDisplay(party->creditLimit));
        amount_->setText(uikit::formatNumberForDisplay(party->openingBalance));
        // The stored date is a count of milliseconds since the epoch, and the conversion gives it
        // in local time.
        date_->setText(uikit::formatDateByType(uikit::currentLocale(),
                                               QDateTime::fromMSecsSinceEpoch(party->openingBalanceDate)));
    } else {
        // A new party starts with a credit limit of 0 and today's date. The other fields stay
        // empty.
        creditLimit_->setText(QStringLiteral("0"));
        date_->setText(openingDateText(setup_.today()));
    }

    // Enter moves on.
    connect(name_, &uikit::LabeledTextField::submitted, this, [this] {
        (cubit_.state().partyType == PartyType::supplier ? company_ : mobile_)->lineEdit()->setFocus();
    });
    // The name's handler goes to the company field only for a supplier, since the field is hidden
    // for a customer and could not be typed in. For a customer the order is name, mobile, address,
    // credit limit.
    connect(company_, &uikit::LabeledTextField::submitted, this, [this] { mobile_->lineEdit()->setFocus(); });
    connect(mobile_, &uikit::LabeledTextField::submitted, this, [this] { address_->lineEdit()->setFocus(); });
    connect(address_, &uikit::LabeledTextField::submitted, this, [this] { creditLimit_->lineEdit()->setFocus(); });
    connect(creditLimit_, &uikit::LabeledTextField::submitted, this, [this] {
        // The amount is hidden while the opening balance is switched off and disabled while the
        // business setting is off. In both cases Enter in the credit limit leaves the focus where
        // it is.
        if (amount_->isVisible() && amount_->isEnabled()) {
            amount_->lineEdit()->setFocus();
            // The cursor goes behind the present amount without selecting it, so typing adds to
            // the number and does not replace it.
            amount_->lineEdit()->end(false);
        }
    });
    // Edits are checked as they are typed only after the first try to save, so a form being filled
    // in for the first time does not show errors for fields the user has not reached.
    for (uikit::LabeledTextField* field : {name_, mobile_, address_, creditLimit_, company_, amount_, date_})
        connect(field, &uikit::LabeledTextField::textChanged, this, [this] {
            if (cubit_.state().submitted) validate();
        });
    // The clicked signal comes from the user's action and not from setChecked(), so render() can
    // set the switch without calling this handler again.
    connect(switch_, &QAbstractButton::clicked, this, [this](bool on) {
        // A click has already flipped the switch by now. When the setting is off the state does
        // not change, and render() puts the switch back. This is needed for the keyboard, as
        // eventFilter() stops only mouse presses.
        if (openingEnabled_) cubit_.setOpeningBalanceOn(on);
        render();
    });
    connect(&cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // A change of the setting locks or unlocks the opening balance while the form is open. It
    // leaves the cubit's values as they are.
    if (setup_.watchOpeningBalance)
        flagWatch_ = setup_.watchOpeningBalance([this](bool on) {
            openingEnabled_ = on;
            render();
        });
    // The errors are made again after a change of language. Before the first submit this is
    // skipped, as validating would bring up errors too early.
    uikit::onLanguageChanged(this, [this] {
        if (cubit_.state().submitted) validate();
    });
    // render() places the fields only when the party type differs from the last one shown, so the
    // first placement is made here.
    placeFields();
    shown_ = PartyEntryState{};
    shown_.status = PartyEntryStatus::loading;  // so that the first render sets everything
    render();
}

// Lays the fields out row by row in one or two columns. For a supplier with two columns the
// company field has index 4, so it goes to row 4 / 2 = 2, column 4 % 2 = 0, alone under the other
// four.
void PartyEntryForm::placeFields() {
    const bool supplier = cubit_.state().partyType == PartyType::supplier;
    // All the fields are taken out first, the company field too, so that none keeps a cell from
    // the earlier arrangement. Removing a widget that is not in the grid does nothing.
    for (QWidget* w : {static_cast<QWidget*>(name_), static_cast<QWidget*>(mobile_), static_cast<QWidget*>(address_),
                       static_cast<QWidget*>(creditLimit_), static_cast<QWidget*>(company_)})
        grid_->removeWidget(w);
    // A form that is not visible yet gets two columns, because its width is not the final one. A
    // visible form gets two from 900 pixels on, so 899 gives one.
    const int columns = width() >= 900 || !isVisible() ? 2 : 1;
    QList<uikit::LabeledTextField*> cells{name_, mobile_, address_, creditLimit_};
    if (supplier) cells << company_;
    for (int i = 0; i < cells.size(); ++i) grid_->addWidget(cells[i], i / columns, i % columns);
    // A hidden company field keeps its text, which is still saved.
    company_->setVisible(supplier);
}

// While the business setting is off, a press on the header, its label or the switch shows a
// warning. Returning true ends the event there, so the switch does not see the press and does not
// flip.
bool PartyEntryForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && !openingEnabled_ &&
        (watched == openingHeader_ || watched == openingLabel_ || watched == switch_)) {
        uikit::showWarningToast(window(), uikit::tr2(kOpeningDisabled));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PartyEntryForm::openDatePicker() {
    // render() disables the amount and the two type choices but not the date field, so this check
    // is what keeps the date unchanged while the setting is off.
    if (!openingEnabled_) return;
    const std::optional<QDate> current = readOpeningDate(date_->text());
    QPointer<PartyEntryForm> self(this);
    uikit::pickDate(
        this, current,
        [self](std::optional<QDate> day) {
            // The picker answers later, when the form may be gone. No day means that nothing was
            // chosen, and the old text stays.
            if (self && day) self->date_->setText(openingDateText(*day));
        },
        uikit::kPickerFirstDate, setup_.today());
}

// Each field is validated before the result is joined with `ok`, so the short circuit of && cannot
// skip one and all the errors show at once. With `ok && mobile_->validate()` an empty name would
// hide a wrong number. The address and the company name are not checked.
bool PartyEntryForm::validate() {
    bool ok = name_->validate();
    ok = mobile_->validate() && ok;
    ok = creditLimit_->validate() && ok;
    if (cubit_.state().openingBalanceOn) {
        ok = amount_->validate() && ok;
        ok = date_->validate() && ok;
    } else {
        // With the opening balance off these fields are hidden. They must not block the save, and
        // errors left from earlier are removed.
        amount_->clearError();
        date_->clearError();
    }
    return ok;
}

PartyFormValues PartyEntryForm::values() const {
    // The texts are passed as typed, including those of hidden fields. A date that cannot be read
    // becomes an invalid QDate. The initializers have to follow the order in which PartyFormValues
    // declares its members.
    return PartyFormValues{.address = address_->text(),
                           .companyName = company_->text(),
                           .creditLimit = creditLimit_->text(),
                           .mobileNumber = mobile_->text(),
                           .openingBalance = amount_->text(),
                           .openingBalanceDate = readOpeningDate(date_->text()).value_or(QDate()),
                           .partyName = name_->text(),
                           .partyType = cubit_.state().partyType};
}

void PartyEntryForm::submit() {
    // A second submit during a save is ignored, so one entry is not sent twice.
    if (cubit_.state().status == PartyEntryStatus::loading) return;
    // The mark is set before validating, so that after a failed check each edit validates the form
    // again.
    cubit_.markSubmitted();
    if (!validate()) return;
    cubit_.savePartyEntry(values(), cubit_.party().has_value());
}

void PartyEntryForm::render() {
    const PartyEntryState& s = cubit_.state();
    // shown_ takes the new state before any widget is changed, and the old state is kept in
    // `before` for the comparisons below.
    const PartyEntryState before = std::exchange(shown_, s);
    customer_->setChecked(s.partyType == PartyType::customer);
    supplier_->setChecked(s.partyType == PartyType::supplier);
    if (before.partyType != s.partyType) placeFields();
    switch_->setChecked(s.openingBalanceOn);
    openingLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(
        uikit::css(openingEnabled_ ? uikit::colors::primary : uikit::colors::secondaryText)));
    // Whether the fields show follows the state, and whether they can be changed follows the
    // business setting. An opening balance that is on while the setting is off is therefore shown
    // but locked.
    openingFields_->setVisible(s.openingBalanceOn);
    openingTypes_->setVisible(s.openingBalanceOn);
    amount_->setEnabled(openingEnabled_);
    due_->setEnabled(openingEnabled_);
    advance_->setEnabled(openingEnabled_);
    due_->setChecked(s.openingBalanceType == OpeningBalanceType::due);
    advance_->setChecked(s.openingBalanceType == OpeningBalanceType::advance);
    attachment_->setPath(s.imagePath);
    note_->setNote(s.note);
    const bool loading = s.status == PartyEntryStatus::loading;
    save_->setVisible(!loading);
    progress_->setVisible(loading);
    // A number that passed may now be taken, or the other way round, so its error is worked out
    // again once the user has tried to save.
    if (s.submitted && before.usedPhones != s.usedPhones) mobile_->validate();
    // render() runs for changes of all kinds, so the alert is compared with the last one shown.
    // Otherwise each later change would repeat the toast.
    if (!s.alert.message.isEmpty() && before.alert.message != s.alert.message)
        uikit::showStatusToast(window(), s.alert.message, std::nullopt, uikit::ScaffoldStatus::error);
}

// The cubit is moved into cubit_ first, and shown_ is then read through that member, as the
// parameter is empty by then. This relies on cubit_ being declared before shown_. A message
// already in the first state counts as shown.
PartyEntryPage::PartyEntryPage(std::unique_ptr<PartyEntryCubit> cubit, PartyEntryForm::Setup setup,
                               std::function<void()> close, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), close_(std::move(close)), shown_(cubit_->state()) {
    setObjectName(QStringLiteral("partyEntryPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 16, 24, 16);
    outer->setSpacing(12);
    auto* heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("partyEntryHeading"));
    heading->setFont(uikit::appFont(18, 600));
    uikit::bindText(heading, kHeading);
    outer->addWidget(heading);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The card is made without a parent because the scroll area takes ownership of it in
    // setWidget().
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("partyEntryCard"));
    card->setStyleSheet(QStringLiteral("#partyEntryCard { background: white; border-radius: 12px; }"));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(20, 20, 20, 20);
    form_ = new PartyEntryForm(*cubit_, std::move(setup), card);
    cardColumn->addWidget(form_);
    scroll->setWidget(card);
    outer->addWidget(scroll, 1);
    // The form connected itself in its constructor, so for each change its render() runs before
    // the page's.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
}

void PartyEntryPage::render() {
    const PartyEntryState& s = cubit_->state();
    const PartyEntryState before = std::exchange(shown_, s);
    // The toast appears when a message takes the place of an empty one, and the status decides
    // between the error and the success look.
    if (before.message.isEmpty() && !s.message.isEmpty())
        uikit::showStatusToast(
            window(), s.message, std::nullopt,
            s.status == PartyEntryStatus::failure ? uikit::ScaffoldStatus::error : uikit::ScaffoldStatus::success);
    // The screen is left once, on the step into success, and not on further changes within it.
    // This stays the last action, since close_ may take the page away.
    if (before.status != PartyEntryStatus::success && s.status == PartyEntryStatus::success && close_) close_();
}

}  // namespace parties
