/*
 * Takes the payment of one installment: date, amount, pay mode and an optional SMS, all held in a
 * cubit that is handed to the dialog. Input goes to the cubit's setters and its state comes back
 * through render(), while rendering_ keeps the values that render() sets from counting as input.
 * save() validates and starts the receipt; render() then shows the outcome's message and asks to
 * close on success. An installment already collected is shown without a save button.
 */
#include "returns/ui/installment_payment_dialog.h"

#include "returns/state/installment_texts.h"
#include "returns/ui/installment_ui_texts.h"
#include "uikit/amount_input.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/choice_fields.h"
#include "uikit/dates.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/icons.h"
#include "uikit/labels.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "returns/ui/installment_payment_dialog_texts.h"
#include "vouchers/entry/ui/dialog_card.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace returns {

namespace {
// The text is set once and does not follow a change of language, unlike labels bound with
// bindText().
QLabel* line(const QString& text, QWidget* parent, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(uikit::appFont(13, 500));
    label->setWordWrap(true);
    return label;
}

}  // namespace

InstallmentPaymentDialog::InstallmentPaymentDialog(std::unique_ptr<InstallmentPaymentCubit> cubit, bool smsAllowed,
                                                   QWidget* parent)
    : ClosingFrame(parent),
      cubit_(this, std::move(cubit)),
      smsAllowed_(smsAllowed) {
    vouchers::entry::dressDialogCard(this, QStringLiteral("installmentPaymentDialog"));
    const sales::SaleInstallment& installment = cubit_->state().installment;
    // Taken once as a plain value: the title, the badge and the presence of the save button depend
    // on it, and the badge's language handler runs long after the constructor has ended.
    const bool collected = installment.isCredit;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("installmentPaymentTitle"));
    title->setFont(uikit::appFont(16, 600));
    uikit::bindText(title, collected ? kReceivedTitle : kReceiveTitle);
    top->addWidget(title, 1);
    auto* badge = new uikit::StatusBadge(uikit::tr2(collected ? installment_ui::paid : installment_ui::due),
                                         collected ? uikit::ConditionTextType::positive
                                                   : uikit::ConditionTextType::negative,
                                         false, this);
    badge->setObjectName(QStringLiteral("installmentPaymentStatus"));
    // The badge got a finished text and not a bound one, so it has to be translated again here.
    uikit::onLanguageChanged(badge, [badge, collected] { badge->setText(uikit::tr2(collected ? installment_ui::paid : installment_ui::due)); });
    top->addWidget(badge);
    column->addLayout(top);

    column->addWidget(line(uikit::tr2(kCustomerLine) + installment.customerName.value_or(QString()), this,
                           "installmentPaymentCustomer"));
    column->addWidget(line(uikit::tr2(kInvoiceLine) + installment.invoiceNo.value_or(QString()), this,
                           "installmentPaymentInvoice"));
    column->addWidget(line(uikit::tr2(kSerialLine) + QString::number(installment.serialNo), this,
                           "installmentPaymentSerial"));

    auto* dateRow = new QHBoxLayout;
    auto* dateLabel = new QLabel(this);
    uikit::bindText(dateLabel, kDateLabel);
    dateLabel->setFont(uikit::appFont(13, 500));
    dateRow->addWidget(dateLabel);
    date_ = new QPushButton(this);
    date_->setObjectName(QStringLiteral("installmentPaymentDate"));
    date_->setIcon(uikit::kitIcon(uikit::KitIcon::calendar, uikit::colors::primary, 18));
    date_->setCursor(Qt::PointingHandCursor);
    connect(date_, &QPushButton::clicked, this, [this] {
        // The dialog may be closed before the picker answers; the guarded pointer is tested before
        // use.
        QPointer<InstallmentPaymentDialog> self(this);
        const qint64 current = cubit_->state().date;
        // A date below 1 counts as none, and the picker opens on today.
        const QDate initial = current >= 1 ? QDateTime::fromMSecsSinceEpoch(current).date() : QDate::currentDate();
        const QDate first = QDate::currentDate().addDays(-365);
        // An installment more than a year overdue opens the picker on its first day.
        uikit::pickDate(
            this, std::max(initial, first),
            [self](std::optional<QDate> picked) {
                // The payment date becomes the local midnight of the picked day; cancelling leaves
                // the former date.
                if (self && picked) self->cubit_->setDate(QDateTime(*picked, QTime(0, 0)).toMSecsSinceEpoch());
            },
            first, QDate(2100, 1, 1));
    });
    dateRow->addWidget(date_, 1);
    column->addLayout(dateRow);

    uikit::LabeledTextField::Options amountOptions;
    amountOptions.keyboard = uikit::KeyboardType::number;
    amount_ = new uikit::LabeledTextField(kDueAmount, amountOptions, this);
    amount_->setObjectName(QStringLiteral("installmentPaymentAmount"));
    // The rule for a valid amount lies in the cubit; save() triggers this check through
    // validate().
    amount_->setValidator([this](const QString& text) { return cubit_->amountProblem(text); });
    connect(amount_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        if (rendering_) return;
        // Text that is no number becomes 0 in the cubit, whereas the amount dialog of the list
        // keeps its last value.
        cubit_->setAmount(uikit::readAmountInput(text.trimmed(), {}).value_or(0));
    });
    // The field shows the stored amount again once editing ends (letters read as 0).
    connect(amount_, &uikit::LabeledTextField::editingComplete, this, [this] { render(cubit_->state()); });
    column->addWidget(amount_);

    // Starts empty and without a selection; render() fills it from the pay modes in the state.
    payMode_ = new uikit::LabeledDropdownField(kPaymentMethod, {}, -1, this);
    payMode_->setObjectName(QStringLiteral("installmentPaymentPayMode"));
    // Any chosen entry is accepted; only a missing choice is put to the cubit, which decides
    // whether that is a problem.
    payMode_->setItemValidator([this](int index) -> uikit::ValidationResult {
        if (index >= 0) return std::nullopt;
        return cubit_->payModeProblem();
    });
    connect(payMode_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        // The index refers to shownModes_, the copy the box was filled from, and not to the
        // state's list. The guards drop changes caused by render() and an index outside that copy.
        if (!rendering_ && index >= 0 && index < int(shownModes_.size())) cubit_->setPayMode(shownModes_[size_t(index)]);
    });
    column->addWidget(payMode_);

    sms_ = new QCheckBox(this);
    sms_->setObjectName(QStringLiteral("installmentPaymentSms"));
    uikit::bindText(sms_, kSendSms);
    // The SMS choice needs a party on the installment; without one the box is disabled even if SMS
    // is allowed.
    const bool hasParty = !installment.partyId.value_or(QString()).isEmpty();
    // The third state exists only to show "no party"; with a party, clicks switch between on and
    // off.
    sms_->setTristate(!hasParty);
    sms_->setEnabled(hasParty && smsAllowed_);
    // A click changes the box by itself, so render() follows to set it back to what the cubit
    // really holds.
    connect(sms_, &QCheckBox::clicked, this, [this] {
        if (!rendering_) cubit_->toggleInstallmentSms();
        render(cubit_->state());
    });
    column->addWidget(sms_);

    // save_ stays null for a collected installment, which is why save() and render() test it.
    if (!collected) {
        save_ = new uikit::PrimaryButton(kSave, [this] { save(); }, this);
        save_->setObjectName(QStringLiteral("installmentPaymentSave"));
        column->addWidget(save_);
    }

    // Subscribed only after all fields exist, because render() uses them without checking, apart
    // from save_.
    watch_ = cubit_->subscribe([this](const InstallmentPaymentState& s) { render(s); });
    render(cubit_->state());
}

QSize InstallmentPaymentDialog::sizeHint() const { return {600, QFrame::sizeHint().height()}; }

void InstallmentPaymentDialog::save() {
    // A further click while the receipt is being stored is ignored, so it is not started twice.
    if (!save_ || cubit_->isSaving()) return;
    // Both checks run before either result is used. Joined with && the pay mode would not be
    // checked while the amount is wrong.
    const bool amountOk = amount_->validate();
    const bool payModeOk = payMode_->validate();
    if (!amountOk || !payModeOk) return;
    // No result is handled here; it reaches render() as a change of state.
    cubit_->receiveInstallmentPayment();
}

void InstallmentPaymentDialog::render(const InstallmentPaymentState& s) {
    // Set while the fields are filled, so that their change signals do not write back to the
    // cubit.
    rendering_ = true;
    const QLocale locale = uikit::currentLocale();
    date_->setText(s.date >= 1 ? uikit::formatEpochMillisAsDate(locale, s.date) : QString());
    // A field with the focus is left alone, so typing is not overwritten; it is brought in line
    // when editing ends.
    if (!amount_->lineEdit()->hasFocus()) {
        const auto typed = uikit::readAmountInput(amount_->text().trimmed(), {});
        // Compared as numbers: "50.0" stays as it is for an amount of 50.
        if (!typed || *typed != s.amount) amount_->setText(installment_ui::plainAmount(s.amount));
    }
    // Rebuilt only when the list differs, since clearing the box also drops its selection.
    if (shownModes_ != s.payModes) {
        shownModes_ = s.payModes;
        payMode_->comboBox()->clear();
        for (const settings::PayMode& m : shownModes_) {
            QString text = m.name;
            // The account number goes on a second line and tells apart modes of the same name.
            if (!m.bankAccountNo.value_or(QString()).isEmpty()) text += QStringLiteral("\n") + *m.bankAccountNo;
            payMode_->comboBox()->addItem(text);
        }
    }
    // The selection is found by id, as positions may shift with a new list. It stays −1 when
    // nothing is chosen or the chosen mode is not in the list.
    int selected = -1;
    for (std::size_t i = 0; i < shownModes_.size(); ++i)
        if (s.payMode && shownModes_[i].id == s.payMode->id) selected = int(i);
    if (payMode_->comboBox()->currentIndex() != selected) payMode_->comboBox()->setCurrentIndex(selected);
    const bool hasParty = !s.installment.partyId.value_or(QString()).isEmpty();
    // Without a party the box shows the middle state, neither yes nor no, whatever sendSms holds.
    sms_->setCheckState(!hasParty ? Qt::PartiallyChecked : s.sendSms ? Qt::Checked : Qt::Unchecked);
    // Disabled only when the status is loading and a save is running; loading alone leaves the
    // button usable.
    if (save_) save_->setEnabled(s.status != ClaimInstallmentStatus::loading || !cubit_->isSaving());
    // Cleared before the toast and the close request, so that input they may lead to is not
    // ignored.
    rendering_ = false;
    // A toast appears only when the message goes from empty to filled, so further renders with the
    // same message do not repeat it.
    if (shownMessage_.isEmpty() && !s.message.isEmpty())
        uikit::showStatusToast(window(), s.message,
                               s.status == ClaimInstallmentStatus::failure ? uikit::colors::error : uikit::colors::primary);
    // Remembering an empty message too is what lets the next one be shown.
    shownMessage_ = s.message;
    // Stored: the dialog has done its work. A refusal keeps it open with what was typed.
    if (s.status == ClaimInstallmentStatus::success && !cubit_->isSaving()) emit closeRequested();
}

// The dialog takes over the cubit, so the caller has nothing to keep.
uikit::ModalOverlay* showInstallmentPaymentDialog(QWidget* context, std::unique_ptr<InstallmentPaymentCubit> cubit,
                                                  bool smsAllowed) {
    auto* dialog = new InstallmentPaymentDialog(std::move(cubit), smsAllowed);
    auto* overlay = new uikit::ModalOverlay(context, dialog, false);
    overlay->setObjectName(QStringLiteral("installmentPaymentOverlay"));
    QObject::connect(dialog, &InstallmentPaymentDialog::closeRequested, overlay, [overlay] { overlay->closeOverlay(); });
    return overlay;
}

}  // namespace returns
