/*
 * Builds the entry forms for a fund transfer and for the owner's cash, both driven by a cubit.
 * What the user types or picks goes to the cubit as a change of one field, and each state change
 * comes back through render, which updates the widgets. render compares the new state with shown_,
 * the last one drawn, to decide whether to refill pickers, show a toast or close the page, so
 * shown_ may be replaced only after those comparisons. Save checks the amount field before it asks
 * the cubit to write, and the page closes when the state turns to success.
 */
#include "cash/ui/cash_entry_pages.h"

#include "cash/ui/cash_ui_texts.h"

#include "core/attachments/ui/attachment_preview_dialog.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/entry_form.h"
#include "uikit/form_views.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace cash {

namespace t = ui_texts;

namespace {

QLabel* caption(const QString& text, QWidget* parent) { return uikit::formCaption(text, parent); }

// Fills the picker with the choices, keeping `selected` chosen when it is among them.
void fillPicker(uikit::LabeledDropdownField* picker, const std::vector<settings::PayMode>& choices,
                const std::optional<QString>& selectedId) {
    QStringList texts;
    // Stays -1, meaning no choice, when nothing is selected or the selected id is not in the list.
    // With ids a, b, c and b selected it becomes 1.
    int index = -1;
    for (size_t i = 0; i < choices.size(); ++i) {
        texts << settings::payModeChoiceText(choices[i]);
        // Matched by id and not by the whole record, so a pay mode whose other details changed in
        // the meantime stays chosen.
        if (selectedId && choices[i].id == *selectedId) index = int(i);
    }
    uikit::fillPicker(picker, texts, index);
}

QString numberText(double amount) { return uikit::formatNumberForDisplay(amount); }

// The entry's picture: picked from the gallery or the camera, or removed, through its state object.
template <typename Cubit>
uikit::AttachmentPreview* picturePicker(Cubit* cubit, void (Cubit::*pick)(uikit::PickSource), void (Cubit::*remove)(),
                                        QWidget* card) {
    // The callbacks keep the plain cubit pointer, so the cubit has to live as long as the preview
    // can be clicked. The last two callbacks are left empty.
    return core::previewedAttachment({[cubit, pick] { (cubit->*pick)(uikit::PickSource::gallery); },
                                      [cubit, pick] { (cubit->*pick)(uikit::PickSource::camera); },
                                      [cubit, remove] { (cubit->*remove)(); },
                                      {},
                                      {}},
                                     card);
}

}  // namespace

FundTransferEntryPage::FundTransferEntryPage(std::unique_ptr<FundTransferEntryCubit> cubit, std::function<void()> close,
                                             QWidget* parent)
    : AttachedEntryPage(std::move(cubit), std::move(close), parent) {
    // Fixed when the page opens: it sets the title, the button text and the prefilled fields, and
    // save later passes it on as the insert or update choice.
    isEdit_ = cubit_->entry().has_value();
    setObjectName(QStringLiteral("fundTransferEntryPage"));
    const FundTransferEntryState& s = cubit_->state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    auto* title = new QHBoxLayout();
    title->addWidget(caption(uikit::tr2(isEdit_ ? t::updateFundTransfer : t::addNewFundTransfer), this));
    title->addStretch(1);
    date_ = uikit::entryDateChip(
        s.date, [this](const QDateTime& d) { cubit_->changeFundTransferFields({.date = d}); }, this);
    title->addWidget(date_);
    column->addLayout(title);
    const auto [card, form] = uikit::entryFormCard(this);
    form->addWidget(caption(uikit::tr2(t::fromRequired), card));
    // Both pickers start without rows; the first render at the end of the constructor fills them.
    from_ = new uikit::LabeledDropdownField(t::payMode, {}, -1, card);
    from_->setObjectName(QStringLiteral("transferFrom"));
    from_->setRequired(true);
    form->addWidget(from_);
    form->addWidget(caption(uikit::tr2(t::toRequired), card));
    to_ = new uikit::LabeledDropdownField(t::payMode, {}, -1, card);
    to_->setObjectName(QStringLiteral("transferTo"));
    to_->setRequired(true);
    form->addWidget(to_);
    form->addWidget(caption(uikit::tr2(t::amount) + QStringLiteral("*"), card));
    amount_ = uikit::requiredAmountField(t::amount, isEdit_ ? numberText(cubit_->entry()->amount) : QString(), card);
    amount_->setObjectName(QStringLiteral("transferAmount"));
    // Reads the cubit's state when it runs and not when it is set, so after another source is
    // picked the amount is checked against that source's balance.
    amount_->setValidator([this](const QString& text) {
        return validateTransferAmount(text, settings::hasAccountNo(cubit_->state().from), cubit_->state().currentBalance);
    });
    form->addWidget(amount_);
    balance_ = new QLabel(card);
    balance_->setObjectName(QStringLiteral("currentBalance"));
    form->addWidget(balance_);
    form->addWidget(caption(uikit::tr2(t::note) + uikit::tr2(t::optional), card));
    note_ = uikit::entryNoteField(t::note, "transferNote", isEdit_ ? &cubit_->entry()->note : nullptr, card);
    form->addWidget(note_);
    attachment_ = picturePicker(cubit_.get(), &FundTransferEntryCubit::pickTransferImage,
                                &FundTransferEntryCubit::removeTransferImage, card);
    form->addWidget(attachment_);
    save_ = new uikit::PrimaryButton(
        isEdit_ ? t::update : t::save, [this] { save(); }, card);
    save_->setObjectName(QStringLiteral("transferSave"));
    form->addWidget(save_);
    progress_ = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), card);
    progress_->hide();
    form->addWidget(progress_);
    column->addWidget(card);
    column->addStretch(1);

    // A picked row is turned back into a pay mode through fromChoices_, so that list must always
    // match the rows in the picker. render therefore replaces the two together.
    uikit::onPickerChoice(from_, this, fromChoices_,
                          [this](const settings::PayMode& m) { cubit_->changeFundTransferFields({.from = m}); });
    uikit::onPickerChoice(to_, this, toChoices_,
                          [this](const settings::PayMode& m) { cubit_->changeFundTransferFields({.to = m}); });
    uikit::onAmountTyped(amount_, this, [this](double value) { cubit_->changeFundTransferFields({.amount = value}); });
    connect(note_, &uikit::MultilineTextField::textChanged, this,
            [this](const QString& text) { cubit_->changeFundTransferFields({.note = text}); });
    // States emitted before this connection reach no one, which is why render is also called once
    // by hand below.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    shown_.payModes = {{}};  // differs from any list, so the first render fills the pickers
    render();
}

void FundTransferEntryPage::save() {
    // A second press while a save is running, or while the form is still loading, does nothing.
    if (cubit_->state().status == FundTransferEntryStatus::loading) return;
    // Comes before the amount check so that it takes effect even when that check stops the save.
    cubit_->enableAlwaysValidate();
    if (!amount_->validate()) return;
    cubit_->saveFundTransfer(isEdit_);
}

void FundTransferEntryPage::render() {
    // A copy, so that everything compared, drawn and finally kept in shown_ belongs to one and the
    // same state.
    const FundTransferEntryState s = cubit_->state();
    const auto idOf = [](const std::optional<settings::PayMode>& m) {
        return m ? std::optional<QString>(m->id) : std::nullopt;
    };
    // Refilled only when the list or the chosen id changed, so typing an amount or a note does not
    // rebuild the picker.
    if (s.payModes != shown_.payModes || idOf(s.from) != idOf(shown_.from)) {
        fromChoices_ = s.payModes;
        fillPicker(from_, fromChoices_, idOf(s.from));
    }
    // The target choices come from the state's toChoices(), so a new source refills this picker
    // too, even when the chosen target stayed the same.
    if (s.payModes != shown_.payModes || idOf(s.from) != idOf(shown_.from) || idOf(s.to) != idOf(shown_.to)) {
        toChoices_ = s.toChoices();
        fillPicker(to_, toChoices_, idOf(s.to));
    }
    // The chip shows the state's date: a picked day appears once the state holds it.
    if (s.date != shown_.date) date_->setDate(s.date);
    // Two decimals are fixed before the digits are converted for the screen: 1234.5 becomes
    // 1234.50.
    balance_->setText(uikit::tr2(t::currentBalance) + uikit::inScreenDigits(QString::number(s.currentBalance, 'f', 2)));
    // Zero counts as danger: 0.01 is drawn in the positive colour, 0 and anything below in the
    // danger colour.
    balance_->setStyleSheet(QStringLiteral("color: %1;").arg(
        uikit::css(s.currentBalance > 0 ? uikit::colors::positive : uikit::colors::danger)));
    attachment_->setPath(s.imagePath);
    const bool loading = s.status == FundTransferEntryStatus::loading;
    save_->setVisible(!loading);
    progress_->setVisible(loading);
    // A message is shown once: later states that carry the same text raise no further toast. A
    // success message is left out here.
    if (!s.message.isEmpty() && s.message != shown_.message && s.status != FundTransferEntryStatus::success)
        uikit::showStatusToast(this, s.message);
    // True only on the step into success, so another state change while the page is closing does
    // not ask for a second close.
    const bool closes = s.status == FundTransferEntryStatus::success && shown_.status != FundTransferEntryStatus::success;
    // Has to follow all comparisons above; set earlier, s and shown_ would be equal and no picker,
    // toast or close would ever be triggered.
    shown_ = s;
    if (closes) uikit::closeSoon(this, close_);
}

OwnerCashInOutEntryPage::OwnerCashInOutEntryPage(std::unique_ptr<OwnerCashInOutEntryCubit> cubit,
                                                 std::function<void()> close, QWidget* parent)
    : AttachedEntryPage(std::move(cubit), std::move(close), parent) {
    isEdit_ = cubit_->entry().has_value();
    setObjectName(QStringLiteral("ownerCashEntryPage"));
    const OwnerCashInOutEntryState& s = cubit_->state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    auto* header = new QHBoxLayout();
    cashInHand_ = uikit::headerFigure(header, uikit::tr2(t::cashInHand), "ownerCashInHand", this);
    date_ = uikit::entryDateChip(
        s.date, [this](const QDateTime& d) { cubit_->changeOwnerCashFields({.date = d}); }, this);
    header->addWidget(date_);
    column->addLayout(header);
    const auto [card, form] = uikit::entryFormCard(this);
    form->addWidget(caption(uikit::tr2(t::amount) + QStringLiteral("*"), card));
    amount_ = uikit::requiredAmountField(t::amount, isEdit_ ? numberText(cubit_->entry()->amount) : QString(), card);
    amount_->setObjectName(QStringLiteral("ownerCashAmount"));
    // The cash in hand is read at the time of the check, so it follows the chosen pay mode. It
    // limits owner cash out only: with 500 in hand an amount of 600 is refused as cash out and
    // accepted as cash in.
    amount_->setValidator([this](const QString& text) {
        return ownerCashAmountValidator(text, cubit_->isCashIn(), cubit_->state().cashInHand);
    });
    form->addWidget(amount_);
    form->addWidget(caption(uikit::tr2(t::payMode) + QStringLiteral("*"), card));
    payMode_ = new uikit::LabeledDropdownField(t::payMode, {}, -1, card);
    payMode_->setObjectName(QStringLiteral("ownerCashPayMode"));
    payMode_->setRequired(true);
    form->addWidget(payMode_);
    form->addWidget(caption(uikit::tr2(t::note) + QStringLiteral("(Optional)"), card));
    // The note of an owner cash entry is optional, so a missing one becomes empty text. This local
    // ends with the constructor, so its address is good only for building the field below.
    const QString storedNote = isEdit_ ? cubit_->entry()->note.value_or(QString()) : QString();
    note_ = uikit::entryNoteField(t::note, "ownerCashNote", isEdit_ ? &storedNote : nullptr, card);
    form->addWidget(note_);
    attachment_ = picturePicker(cubit_.get(), &OwnerCashInOutEntryCubit::pickOwnerCashImage,
                                &OwnerCashInOutEntryCubit::removeOwnerCashImage, card);
    form->addWidget(attachment_);
    save_ = new uikit::PrimaryButton(
        isEdit_ ? t::update : t::save, [this] { save(); }, card);
    save_->setObjectName(QStringLiteral("ownerCashSave"));
    form->addWidget(save_);
    column->addWidget(card);
    column->addStretch(1);

    uikit::onPickerChoice(payMode_, this, choices_,
                          [this](const settings::PayMode& m) { cubit_->changeOwnerCashFields({.payMode = m}); });
    uikit::onAmountTyped(amount_, this, [this](double value) { cubit_->changeOwnerCashFields({.amount = value}); });
    connect(note_, &uikit::MultilineTextField::textChanged, this,
            [this](const QString& text) { cubit_->changeOwnerCashFields({.note = text}); });
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // One blank pay mode makes the first render see a changed list and fill the picker, even if
    // the state's own list is still empty.
    shown_.payModes = {{}};
    render();
}

void OwnerCashInOutEntryPage::save() {
    if (cubit_->state().status == OwnerCashInOutEntryStatus::loading) return;
    // Validation runs only when Save is pressed.
    if (!amount_->validate()) return;
    cubit_->saveOwnerCash(isEdit_);
}

void OwnerCashInOutEntryPage::render() {
    const OwnerCashInOutEntryState s = cubit_->state();
    // The state always holds a pay mode here, unlike the optional ones of a transfer. If its id
    // matches no row, the picker shows no choice.
    if (s.payModes != shown_.payModes || s.selectedPayMode.id != shown_.selectedPayMode.id) {
        choices_ = s.payModes;
        fillPicker(payMode_, choices_, s.selectedPayMode.id);
    }
    if (s.date != shown_.date) date_->setDate(s.date);
    // The same figure appears twice: as a taka amount in the header and, on the next line, with
    // two plain decimals beside the pay mode.
    cashInHand_->setText(uikit::formatTakaAmount(s.cashInHand, uikit::currentLocale()));
    payMode_->setTrailingText(uikit::inScreenDigits(QString::number(s.cashInHand, 'f', 2)));
    attachment_->setPath(s.attachmentPath);
    // The button stays visible but disabled while loading, which goes with the check at the start
    // of save.
    save_->setEnabled(s.status != OwnerCashInOutEntryStatus::loading);
    // Shown when the message goes from empty to filled, so further states with that message stay
    // quiet.
    if (!s.message.isEmpty() && shown_.message.isEmpty() && s.status != OwnerCashInOutEntryStatus::success)
        uikit::showStatusToast(this, s.message);
    const bool closes =
        s.status == OwnerCashInOutEntryStatus::success && shown_.status != OwnerCashInOutEntryStatus::success;
    shown_ = s;
    // The success text goes along with the closing, which is why the toast above leaves success
    // out.
    if (closes) uikit::closeAfterSaved(this, s.message, close_);
}

}  // namespace cash
