/*
 * Shows the form for a payment received from or paid to a party, and the page that hosts it. The
 * widgets report edits to the cubit, and the states it publishes come back through the form's
 * render and are then passed by signal to the page. The page turns them into toasts and watches
 * for the change to success, after which it either puts a fresh form in place or closes. Amount
 * and discount texts travel one way: they are filled at most once, while the form is built, and
 * render leaves them alone.
 */
#include "parties/ui/payment_entry_page.h"

#include "core/attachments/ui/attachment_preview_dialog.h"
#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/dates.h"
#include "uikit/filters.h"
#include "uikit/form_views.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "parties/ui/payment_entry_page_texts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace parties {
namespace {

using uikit::Tx;

// "1,500" gives 1500. Text that still does not parse once normalized counts as 0, so a half-typed
// field yields a usable number instead of an error.
double numberOrZero(const QString& text) {
    bool ok = false;
    // An edited payment's amount is written with group separators ("1,500"), and may be typed so.
    const double v = uikit::normalizedAmountText(text.trimmed()).toDouble(&ok);
    return ok ? v : 0;
}

QLabel* textLine(QWidget* parent, const char* name, int size = 13, int weight = 500) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(uikit::appFont(size, weight));
    label->setWordWrap(true);
    return label;
}

void setupAmountField(uikit::LabeledTextField* field) {
    field->lineEdit()->setAlignment(Qt::AlignRight);
    field->setPrefixWidget(new QLabel(QStringLiteral("৳"), field));
    uikit::applyDigitsInput(field->lineEdit());
}

}  // namespace

// The sign picks the wording and is then dropped from the number: 500 reads as receivable 500,
// -500 as payable 500. Zero falls on the payable side.
QString previousBalanceText(double previousBalance) {
    // One text serves both languages.
    return uikit::tr2(previousBalance > 0 ? kPePreviousReceivable : kPePreviousPayable) +
           uikit::formatTakaAmount(std::abs(previousBalance), uikit::currentLocale());
}

// The payment type and the editing flag are read once here and fix the labels and button texts.
// The invoice number, the installment line and the note are also taken from the state only now, so
// a later change to them in the state would not show without new code in render.
PaymentEntryForm::PaymentEntryForm(std::unique_ptr<PaymentEntryCubit> cubit, Actions actions, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), actions_(std::move(actions)) {
    const bool received = cubit_->paymentType() == PaymentType::received;
    const bool editing = cubit_->isUpdate();
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);

    progress_ = new QProgressBar(this);
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
    static_cast<QProgressBar*>(progress_)->setRange(0, 0);
    progress_->setObjectName(QStringLiteral("paymentEntryProgress"));
    progress_->setMaximumWidth(200);
    column_->addWidget(progress_, 0, Qt::AlignCenter);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    body_ = new QWidget(scroll);
    body_->setObjectName(QStringLiteral("paymentEntryBody"));
    body_->setMaximumWidth(720);
    scroll->setWidget(body_);
    column_->addWidget(scroll, 1);
    auto* form = new QVBoxLayout(body_);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(12);

    auto* header = new QHBoxLayout;
    invoice_ = textLine(body_, "paymentInvoiceNo", 14, 600);
    invoice_->setText(uikit::tr2(received ? kPeInvoiceNo : kPeBillNo) + QStringLiteral(" : ") + cubit_->state().invoiceNo);
    header->addWidget(invoice_, 1);
    date_ = new QPushButton(body_);
    date_->setObjectName(QStringLiteral("paymentDate"));
    date_->setFlat(true);
    connect(date_, &QPushButton::clicked, this, [this] {
        uikit::pickDate(window(), cubit_->state().date.date(), [this](std::optional<QDate> day) {
            // The picker returns only a day, so the time already in the state is added back:
            // choosing the 2nd while the state says 14:30 on the 5th gives 14:30 on the 2nd. No
            // day chosen leaves the date as it was.
            if (day) cubit_->paymentEntrySetField(day->startOfDay().addMSecs(cubit_->state().date.time().msecsSinceStartOfDay()));
        });
    });
    header->addWidget(date_);
    form->addLayout(header);

    partyRow_ = new QHBoxLayout;
    // A placeholder without a search. The first render swaps it for the searching field, and
    // refreshParties needs it there to find the place in the row and to carry the focus over.
    party_ = new uikit::SearchDropdownField(kPeSelectParty, {}, -1, body_);
    partyRow_->addWidget(party_, 1);
    auto* add = new uikit::IconTileButton(uikit::KitIcon::plus, std::nullopt, 36, [this] {
        if (actions_.addParty) actions_.addParty();
    }, body_);
    add->setObjectName(QStringLiteral("paymentAddParty"));
    partyRow_->addWidget(add);
    form->addLayout(partyRow_);

    installment_ = textLine(body_, "paymentInstallment");
    form->addWidget(installment_);
    // Only an entry tied to a sale installment shows this line; a missing invoice number leaves
    // its place blank.
    if (const auto& entry = cubit_->state().entry; entry && entry->saleInstallment) {
        installment_->setText(uikit::tr2(kPeSaleInvoiceNo) + entry->saleInstallment->invoiceNo.value_or(QString()) +
                              uikit::tr2(kPeInstallmentNo) + QString::number(entry->saleInstallment->serialNo));
    } else {
        installment_->hide();
    }
    previous_ = textLine(body_, "paymentPreviousBalance", 13, 600);
    form->addWidget(previous_);

    amount_ = new uikit::LabeledTextField(uikit::tr2(received ? kPeTotalCashReceived : kPeTotalPaid) + QStringLiteral(" : "),
                                          uikit::LabeledTextField::Options{.required = true, .keyboard = uikit::KeyboardType::number},
                                          body_);
    amount_->setObjectName(QStringLiteral("paymentAmountField"));
    setupAmountField(amount_);
    amount_->setValidator([](const QString& text) { return uikit::amountRequiredPositiveValidator(text); });
    form->addWidget(amount_);
    discount_ = new uikit::LabeledTextField(uikit::tr2(kPeDiscount) + QStringLiteral(" ") + uikit::tr2(kPeAmount),
                                            uikit::LabeledTextField::Options{.keyboard = uikit::KeyboardType::number},
                                            body_);
    discount_->setObjectName(QStringLiteral("paymentDiscountField"));
    setupAmountField(discount_);
    form->addWidget(discount_);
    // The stored values are written before textChanged is connected below, so filling the fields
    // is not reported to the cubit as an edit. An update needs an entry in the state, which is
    // dereferenced here without a check.
    if (editing) {
        const auto& entry = *cubit_->state().entry;
        amount_->setText(uikit::formatNumberForDisplay(entry.amount));
        if (entry.discount) discount_->setText(uikit::formatNumberForDisplay(*entry.discount));
    }
    connect(amount_, &uikit::LabeledTextField::textChanged, this, [this] { amountsEdited(); });
    connect(discount_, &uikit::LabeledTextField::textChanged, this, [this] { amountsEdited(); });

    payMode_ = new uikit::LabeledDropdownField(kPePaymentMethod, {}, -1, body_);
    payMode_->setObjectName(QStringLiteral("paymentPayMode"));
    payModeBalance_ = textLine(payMode_, "paymentPayModeBalance", 11, 400);
    payModeBalance_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    payMode_->setSuffixWidget(payModeBalance_);
    // A chosen row passes at once. With nothing chosen the cubit decides whether that is a
    // problem, so the rule stays out of the form.
    payMode_->setItemValidator([this](int index) -> uikit::ValidationResult {
        if (index >= 0) return std::nullopt;
        return cubit_->payModeProblem();
    });
    // The index is a position in shownModes_, which render keeps in the same order as the combo
    // box rows.
    connect(payMode_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        if (index >= 0 && index < int(shownModes_.size())) cubit_->selectPayMode(shownModes_[size_t(index)]);
    });
    form->addWidget(payMode_);

    summary_ = textLine(body_, "paymentSummary", 13, 600);
    form->addWidget(summary_);

    auto* noteTitle = textLine(body_, "paymentNoteTitle");
    noteTitle->setText(uikit::tr2(kPeNote) + uikit::tr2(kPeOptional));
    form->addWidget(noteTitle);
    note_ = new uikit::MultilineTextField(kPeNote, 5, 500, body_);
    note_->setObjectName(QStringLiteral("paymentNoteField"));
    note_->textEdit()->setPlainText(cubit_->state().note);
    connect(note_, &uikit::MultilineTextField::textChanged, this, [this](const QString& text) { cubit_->setNote(text); });
    form->addWidget(note_);

    sms_ = new QCheckBox(body_);
    sms_->setObjectName(QStringLiteral("paymentSmsTick"));
    uikit::bindText(sms_, kPeSendSms);
    // Both the caller's permission and the cubit's own availability are needed for the tick to be
    // usable.
    sms_->setEnabled(actions_.smsAllowed && cubit_->smsAvailable());
    // clicked fires for the user's action but not for setChecked. With toggled, render's own
    // update of the tick would come back here and flip the state again.
    connect(sms_, &QCheckBox::clicked, this, [this] { cubit_->toggleSendSms(); });
    form->addWidget(sms_);

    uikit::AttachmentPreview::Callbacks pick;
    pick.onGallery = [this] { cubit_->pickPaymentAttachment(uikit::PickSource::gallery); };
    pick.onCamera = [this] { cubit_->pickPaymentAttachment(uikit::PickSource::camera); };
    pick.onRemove = [this] { cubit_->removePaymentAttachment(); };
    pick.cameraMenu = true;
    attachment_ = core::previewedAttachment(pick, body_);
    attachment_->setObjectName(QStringLiteral("paymentAttachment"));
    form->addWidget(attachment_);

    auto* buttons = new QHBoxLayout;
    save_ = new uikit::PrimaryButton(editing ? kPeUpdate : kPeSave, [this] { press(false); }, body_);
    save_->setObjectName(QStringLiteral("paymentSave"));
    savePrint_ = new uikit::PrimaryButton(editing ? kPeUpdatePrint : kPeSavePrint, [this] { press(true); }, body_);
    savePrint_->setObjectName(QStringLiteral("paymentSavePrint"));
    buttons->addWidget(save_);
    buttons->addWidget(savePrint_);
    form->addLayout(buttons);
    form->addStretch(1);

    // The form renders before it passes the state on, so a listener of stateSeen finds the widgets
    // already up to date.
    stateWatch_ = cubit_->subscribe([this](const PaymentEntryState& s) {
        render(s);
        emit stateSeen(s);
    });
    // Paints the state the cubit already holds without waiting for a change. It also guarantees
    // that the searching party field is in place before the focus is set below.
    render(cubit_->state());
    if (!cubit_->state().party) party_->lineEdit()->setFocus();
}

PaymentEntryForm::~PaymentEntryForm() = default;

// Only the amount text is passed, because the discount has already reached the cubit through
// amountsEdited. An invalid result validates both fields, so that each can show its own problem.
// Success is not handled here: the page sees it in the published state.
void PaymentEntryForm::press(bool print) {
    switch (cubit_->submitPaymentEntry(amount_->text(), print)) {
        case PaymentSubmit::insufficientFunds:
            uikit::AppBanners::of(window()).toastInsufficientFunds();
            break;
        case PaymentSubmit::invalid:
            amount_->validate();
            payMode_->validate();
            break;
        default:
            break;
    }
}

// An edit of either field sends both values, so the cubit always receives them as a pair.
void PaymentEntryForm::amountsEdited() {
    cubit_->setPaymentAmount(numberOrZero(amount_->text()), numberOrZero(discount_->text()));
}

// An index outside the current results is ignored. The typed amounts go along with the party, so
// the cubit gets all three in one call, and the focus then moves on to the amount.
void PaymentEntryForm::choosePartyAt(int index) {
    if (index < 0 || index >= shownParties_.size()) return;
    cubit_->selectPaymentParty(shownParties_[index], numberOrZero(amount_->text()), numberOrZero(discount_->text()));
    amount_->lineEdit()->setFocus();
}

// Puts a new search field in the place of the current one and starts with no results. The flag set
// first keeps render from calling this again on the next state.
void PaymentEntryForm::refreshParties() {
    partiesSearched_ = true;
    shownParties_.clear();
    auto* fresh = new uikit::SearchDropdownField(kPeSelectParty, {}, -1, body_);
    fresh->setObjectName(QStringLiteral("paymentPartyField"));
    // The database answers each typed text with the parties whose name or phone holds it.
    QPointer<uikit::SearchDropdownField> field(fresh);
    fresh->setSearch([this, field](const QString& text) {
        cubit_->searchPaymentParties(text, [this, field, text](const QList<Party>& found) {
            // The answer may come after this field has been replaced and deleted; the QPointer is
            // then null and the answer is dropped.
            if (!field) return;
            QStringList labels;
            for (const Party& p : found) labels << p.partyName;
            // The rows read shownParties_: an answer for another text leaves them as they were.
            QList<Party> previous = std::exchange(shownParties_, found);
            // The found parties are swapped in before this call because the entry view looks rows
            // up in shownParties_ by index. If the field refuses the answer, for instance one for
            // "ra" when "rah" is now typed, the earlier list is moved back.
            if (!field->setSearchResults(text, labels)) shownParties_ = std::move(previous);
        });
    });
    // There is no bounds check here, so the labels given to the field and shownParties_ must keep
    // the same length and order.
    fresh->setEntryView([this](int i) { return shownParties_[i].partyName + QStringLiteral("  ") + shownParties_[i].mobileNumber; });
    connect(fresh, &uikit::SearchDropdownField::chosen, this, [this](int index) { choosePartyAt(index); });
    // The focus is read before the swap and given to the new field afterwards, so replacing it
    // does not interrupt the user's typing.
    const bool focused = party_->lineEdit()->hasFocus();
    partyRow_->replaceWidget(party_, fresh);
    party_->deleteLater();
    party_ = fresh;
    if (focused) party_->lineEdit()->setFocus();
}

// Runs for each published state, so it must be harmless to repeat. Most widgets are either set to
// the same value again or compared first.
void PaymentEntryForm::render(const PaymentEntryState& s) {
    const bool received = cubit_->paymentType() == PaymentType::received;
    const bool loading = s.status == PaymentEntryStatus::loading;
    progress_->setVisible(loading);
    // The parent of body_ is the scroll area's viewport and the parent of that is the scroll area,
    // so this hides the whole form while loading. Wrapping body_ in another widget would make the
    // two steps end at the wrong one.
    body_->parentWidget()->parentWidget()->setVisible(!loading);
    date_->setText(uikit::tr2(kPeDate) + QStringLiteral(": ") + uikit::formatDateByType(uikit::currentLocale(), s.date));
    // This has to come before the party's name is written below, since it swaps the field and the
    // new one starts blank.
    if (!partiesSearched_) refreshParties();
    // The name is not written while the field has the focus, or a state arriving during a search
    // would overwrite the typed text.
    if (s.party && party_->lineEdit()->text() != s.party->partyName && !party_->lineEdit()->hasFocus())
        party_->lineEdit()->setText(s.party->partyName);
    previous_->setVisible(s.party.has_value());
    previous_->setText(previousBalanceText(s.previousBalance));
    // Both amounts stay read-only until a party is set.
    amount_->lineEdit()->setReadOnly(!s.party);
    discount_->lineEdit()->setReadOnly(!s.party);

    // The combo box is refilled only when the list differs. Its signals are blocked because clear
    // and addItem change the current index, which must not be taken for a choice by the user.
    if (shownModes_ != s.payModes) {
        shownModes_ = s.payModes;
        const QSignalBlocker block(payMode_->comboBox());
        payMode_->comboBox()->clear();
        for (const auto& m : shownModes_) payMode_->comboBox()->addItem(settings::payModeChoiceText(m));
    }
    // The mode is matched by id, so one whose other details differ is still found: with ids 4, 7
    // and 9 and mode 7 chosen, the result is 1. No match gives -1, which also undoes the selection
    // of row 0 that Qt makes when an empty combo box gets its first item.
    int selected = -1;
    for (size_t i = 0; i < shownModes_.size(); ++i)
        if (s.payMode && shownModes_[i].id == s.payMode->id) selected = int(i);
    if (payMode_->comboBox()->currentIndex() != selected) {
        const QSignalBlocker block(payMode_->comboBox());
        payMode_->comboBox()->setCurrentIndex(selected);
    }
    // The balance appears only when paying out, and only for a mode that has one. It is written
    // with two decimals and no group separators, so 1500 becomes "1500.00" before its digits are
    // adapted to the screen.
    const bool showBalance = !received && s.payMode && s.payMode->balance;
    payModeBalance_->setVisible(showBalance);
    if (showBalance) payModeBalance_->setText(uikit::inScreenDigits(QString::number(*s.payMode->balance, 'f', 2)));

    // The same advance amount is labelled as cash to return for a received payment and as an
    // advance for one paid out.
    summary_->setText(uikit::tr2(kPeCurrentDue) + QStringLiteral(" :") +
                      uikit::formatTakaAmount(s.currentDue, uikit::currentLocale()) + QStringLiteral("      ") +
                      uikit::tr2(received ? kPeTotalCashReturn : kPeAdvancePaid) + QStringLiteral(": ") +
                      uikit::formatTakaAmount(s.advanceAmount, uikit::currentLocale()));
    if (sms_->isChecked() != s.sendSms) sms_->setChecked(s.sendSms);
    if (attachment_->path() != s.attachmentPath) attachment_->setPath(s.attachmentPath);
}

// `pop` matters only after a new payment is saved: false starts the next one on this page, true
// closes it. A saved update takes the closing path either way, and without a `close` callback the
// page simply stays.
PaymentEntryPage::PaymentEntryPage(MakeCubit make, PaymentEntryForm::Actions actions, bool pop,
                                   std::function<void()> close, QWidget* parent)
    : QWidget(parent), make_(std::move(make)), actions_(std::move(actions)), pop_(pop), close_(std::move(close)) {
    setObjectName(QStringLiteral("paymentEntryPage"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    build(false);
}

// `fresh` is false for the page's first form and true for one that follows a saved payment; it is
// handed on to the cubit's maker. The old form is hidden at once, because deleteLater keeps it
// alive until the event loop gets to it.
void PaymentEntryPage::build(bool fresh) {
    if (form_) {
        column_->removeWidget(form_);
        form_->hide();
        form_->deleteLater();
    }
    form_ = new PaymentEntryForm(make_(fresh), actions_, this);
    column_->addWidget(form_);
    const bool received = form_->cubit()->paymentType() == PaymentType::received;
    auto title = [this, received] { setWindowTitle(uikit::tr2(received ? kPeTitleReceived : kPeTitleParty)); };
    title();
    // The handler belongs to the page, which outlives its forms, so it is registered on the first
    // build only; doing it each time would pile up handlers. It keeps the first form's payment
    // type, so later forms are expected to have the same one.
    if (!fresh) uikit::onLanguageChanged(this, title);
    // Clearing the message lets the new form show the same text again, and taking its status as
    // the starting point means only a later change counts as a success.
    lastMessage_.clear();
    lastStatus_ = form_->cubit()->state().status;
    connect(form_, &PaymentEntryForm::stateSeen, this, [this](const PaymentEntryState& s) { follow(s); });
}

void PaymentEntryPage::follow(const PaymentEntryState& s) {
    // A message is shown when it differs from the one in the previous state, so repeated states do
    // not repeat the toast. An empty message resets this: "Saved", "Saved", "", "Saved" gives two
    // toasts.
    if (!s.message.isEmpty() && s.message != lastMessage_)
        uikit::showStatusToast(window(), s.message,
                               s.status == PaymentEntryStatus::failure ? std::optional<QColor>(uikit::colors::errorRed)
                                                                       : std::nullopt,
                               s.status == PaymentEntryStatus::failure ? uikit::ScaffoldStatus::error
                                                                       : uikit::ScaffoldStatus::info);
    lastMessage_ = s.message;
    // Only the step into success counts: loading then success acts once, and a second success
    // state does nothing. The comparison must come before lastStatus_ is overwritten.
    const bool turnedSuccess = s.status == PaymentEntryStatus::success && lastStatus_ != PaymentEntryStatus::success;
    lastStatus_ = s.status;
    if (!turnedSuccess) return;
    const bool newPayment = !form_->cubit()->isUpdate();
    if (newPayment && !pop_) {
        // This runs inside a signal of the form that build is about to replace, itself sent from
        // the cubit's notification. Queuing lets those calls return first, and with the page as
        // context the call is dropped if the page is gone by then.
        QMetaObject::invokeMethod(this, [this] { build(true); }, Qt::QueuedConnection);
    } else if (close_) {
        // Queued for the same reason, as closing may destroy the page and the form whose signal is
        // still being delivered.
        QMetaObject::invokeMethod(this, [this] { close_(); }, Qt::QueuedConnection);
    }
}

}  // namespace parties
