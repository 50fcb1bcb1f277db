#include "cash/ui/cash_entry_pages.h"

#include "cash/ui/cash_ui_texts.h"

#include "printing/preview/attachment_preview_dialog.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/form_views.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace cash {

namespace t = ui_texts;

namespace {

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(uikit::appFont(14, 600));
    return label;
}

// Fills the picker with the choices, keeping `selected` chosen when it is among them.
void fillPicker(uikit::LabeledDropdownField* picker, const std::vector<settings::PayMode>& choices,
                const std::optional<QString>& selectedId) {
    QComboBox* combo = picker->comboBox();
    const QSignalBlocker block(combo);
    combo->clear();
    int index = -1;
    for (size_t i = 0; i < choices.size(); ++i) {
        combo->addItem(settings::payModeChoiceText(choices[i]));
        if (selectedId && choices[i].id == *selectedId) index = int(i);
    }
    combo->setCurrentIndex(index);
}

QString numberText(double amount) { return uikit::formatNumberForDisplay(amount); }

}  // namespace

FundTransferEntryPage::FundTransferEntryPage(std::unique_ptr<FundTransferEntryCubit> cubit,
                                             std::function<void()> close, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), close_(std::move(close)), isUpdate_(cubit_->entry().has_value()) {
    setObjectName(QStringLiteral("fundTransferEntryPage"));
    const FundTransferEntryState& s = cubit_->state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    auto* title = new QHBoxLayout();
    title->addWidget(caption(uikit::tr2(isUpdate_ ? t::updateFundTransfer : t::addNewFundTransfer), this));
    title->addStretch(1);
    title->addWidget(new uikit::EntryDateChip(s.date, uikit::DateType::simpleDate,
                                              [this](std::optional<QDateTime> d) {
                                                  if (d) cubit_->changeFundTransferFields({.date = *d});
                                              },
                                              this));
    column->addLayout(title);
    auto* card = new uikit::AccentCard(this);
    auto* form = card->contentLayout();
    form->setContentsMargins(16, 16, 16, 16);
    form->addWidget(caption(uikit::tr2(t::fromRequired), card));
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
    uikit::LabeledTextField::Options amountOptions;
    amountOptions.required = true;
    amountOptions.keyboard = uikit::KeyboardType::number;
    amountOptions.initialValue = isUpdate_ ? numberText(cubit_->entry()->amount) : QString();
    amount_ = new uikit::LabeledTextField(t::amount, amountOptions, card);
    amount_->setObjectName(QStringLiteral("transferAmount"));
    amount_->setValidator([this](const QString& text) {
        return validateTransferAmount(text, settings::hasAccountNo(cubit_->state().from), cubit_->state().currentBalance);
    });
    form->addWidget(amount_);
    balance_ = new QLabel(card);
    balance_->setObjectName(QStringLiteral("currentBalance"));
    form->addWidget(balance_);
    form->addWidget(caption(uikit::tr2(t::note) + uikit::tr2(t::optional), card));
    note_ = new uikit::MultilineTextField(t::note, 5, 500, card);
    note_->setObjectName(QStringLiteral("transferNote"));
    if (isUpdate_) note_->textEdit()->setPlainText(cubit_->entry()->note);
    form->addWidget(note_);
    attachment_ = printing::previewedAttachment(
        {[this] { cubit_->pickTransferImage(uikit::PickSource::gallery); },
         [this] { cubit_->pickTransferImage(uikit::PickSource::camera); }, [this] { cubit_->removeTransferImage(); },
         {}, {}},
        card);
    form->addWidget(attachment_);
    save_ = new uikit::PrimaryButton(isUpdate_ ? t::update : t::save, [this] { save(); }, card);
    save_->setObjectName(QStringLiteral("transferSave"));
    form->addWidget(save_);
    progress_ = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), card);
    progress_->hide();
    form->addWidget(progress_);
    column->addWidget(card);
    column->addStretch(1);

    connect(from_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        if (index >= 0 && index < int(fromChoices_.size()))
            cubit_->changeFundTransferFields({.from = fromChoices_[size_t(index)]});
    });
    connect(to_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        if (index >= 0 && index < int(toChoices_.size()))
            cubit_->changeFundTransferFields({.to = toChoices_[size_t(index)]});
    });
    connect(amount_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        // Text that cannot be read keeps the last amount.
        if (const auto value = uikit::parseAmountText(text.trimmed())) cubit_->changeFundTransferFields({.amount = *value});
    });
    connect(note_, &uikit::MultilineTextField::textChanged, this,
            [this](const QString& text) { cubit_->changeFundTransferFields({.note = text}); });
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    shown_.payModes = {{}};  // differs from any list, so the first render fills the pickers
    render();
}

FundTransferEntryPage::~FundTransferEntryPage() { cubit_->close(); }

void FundTransferEntryPage::save() {
    if (cubit_->state().status == FundTransferEntryStatus::loading) return;
    cubit_->enableAlwaysValidate();
    if (!amount_->validate()) return;
    cubit_->saveFundTransfer(isUpdate_);
}

void FundTransferEntryPage::render() {
    const FundTransferEntryState s = cubit_->state();
    const auto idOf = [](const std::optional<settings::PayMode>& m) {
        return m ? std::optional<QString>(m->id) : std::nullopt;
    };
    if (s.payModes != shown_.payModes || idOf(s.from) != idOf(shown_.from)) {
        fromChoices_ = s.payModes;
        fillPicker(from_, fromChoices_, idOf(s.from));
    }
    if (s.payModes != shown_.payModes || idOf(s.from) != idOf(shown_.from) || idOf(s.to) != idOf(shown_.to)) {
        toChoices_ = s.toChoices();
        fillPicker(to_, toChoices_, idOf(s.to));
    }
    balance_->setText(uikit::tr2(t::currentBalance) + uikit::inScreenDigits(QString::number(s.currentBalance, 'f', 2)));
    balance_->setStyleSheet(QStringLiteral("color: %1;").arg(
        uikit::css(s.currentBalance > 0 ? uikit::colors::positive : uikit::colors::danger)));
    attachment_->setPath(s.imagePath);
    const bool loading = s.status == FundTransferEntryStatus::loading;
    save_->setVisible(!loading);
    progress_->setVisible(loading);
    if (!s.message.isEmpty() && s.message != shown_.message && s.status != FundTransferEntryStatus::success)
        uikit::showStatusToast(this, s.message);
    const bool closes = s.status == FundTransferEntryStatus::success && shown_.status != FundTransferEntryStatus::success;
    shown_ = s;
    if (closes && close_) QTimer::singleShot(0, this, [this] { close_(); });
}

OwnerCashInOutEntryPage::OwnerCashInOutEntryPage(std::unique_ptr<OwnerCashInOutEntryCubit> cubit,
                                                 std::function<void()> close, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), close_(std::move(close)), isUpdate_(cubit_->entry().has_value()) {
    setObjectName(QStringLiteral("ownerCashEntryPage"));
    const OwnerCashInOutEntryState& s = cubit_->state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    auto* header = new QHBoxLayout();
    header->addWidget(caption(uikit::tr2(t::cashInHand), this));
    cashInHand_ = new QLabel(this);
    cashInHand_->setObjectName(QStringLiteral("ownerCashInHand"));
    cashInHand_->setFont(uikit::appFont(14, 600));
    header->addWidget(cashInHand_);
    header->addStretch(1);
    header->addWidget(new uikit::EntryDateChip(s.date, uikit::DateType::simpleDate,
                                               [this](std::optional<QDateTime> d) {
                                                   if (d) cubit_->changeOwnerCashFields({.date = *d});
                                               },
                                               this));
    column->addLayout(header);
    auto* card = new uikit::AccentCard(this);
    auto* form = card->contentLayout();
    form->setContentsMargins(16, 16, 16, 16);
    form->addWidget(caption(uikit::tr2(t::amount) + QStringLiteral("*"), card));
    uikit::LabeledTextField::Options amountOptions;
    amountOptions.required = true;
    amountOptions.keyboard = uikit::KeyboardType::number;
    if (isUpdate_) amountOptions.initialValue = numberText(cubit_->entry()->amount);
    amount_ = new uikit::LabeledTextField(t::amount, amountOptions, card);
    amount_->setObjectName(QStringLiteral("ownerCashAmount"));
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
    note_ = new uikit::MultilineTextField(t::note, 5, 500, card);
    note_->setObjectName(QStringLiteral("ownerCashNote"));
    if (isUpdate_) note_->textEdit()->setPlainText(cubit_->entry()->note.value_or(QString()));
    form->addWidget(note_);
    attachment_ = printing::previewedAttachment(
        {[this] { cubit_->pickOwnerCashImage(uikit::PickSource::gallery); },
         [this] { cubit_->pickOwnerCashImage(uikit::PickSource::camera); }, [this] { cubit_->removeOwnerCashImage(); },
         {}, {}},
        card);
    form->addWidget(attachment_);
    save_ = new uikit::PrimaryButton(isUpdate_ ? t::update : t::save, [this] { save(); }, card);
    save_->setObjectName(QStringLiteral("ownerCashSave"));
    form->addWidget(save_);
    column->addWidget(card);
    column->addStretch(1);

    connect(payMode_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        if (index >= 0 && index < int(choices_.size())) cubit_->changeOwnerCashFields({.payMode = choices_[size_t(index)]});
    });
    connect(amount_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        if (const auto value = uikit::parseAmountText(text.trimmed(), 2)) cubit_->changeOwnerCashFields({.amount = *value});
    });
    connect(note_, &uikit::MultilineTextField::textChanged, this,
            [this](const QString& text) { cubit_->changeOwnerCashFields({.note = text}); });
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    shown_.payModes = {{}};
    render();
}

OwnerCashInOutEntryPage::~OwnerCashInOutEntryPage() { cubit_->close(); }

void OwnerCashInOutEntryPage::save() {
    if (cubit_->state().status == OwnerCashInOutEntryStatus::loading) return;
    // Validation runs only when Save is pressed.
    if (!amount_->validate()) return;
    cubit_->saveOwnerCash(isUpdate_);
}

void OwnerCashInOutEntryPage::render() {
    const OwnerCashInOutEntryState s = cubit_->state();
    if (s.payModes != shown_.payModes || s.selectedPayMode.id != shown_.selectedPayMode.id) {
        choices_ = s.payModes;
        fillPicker(payMode_, choices_, s.selectedPayMode.id);
    }
    cashInHand_->setText(uikit::formatTakaAmount(s.cashInHand, uikit::currentLocale()));
    payMode_->setTrailingText(uikit::inScreenDigits(QString::number(s.cashInHand, 'f', 2)));
    attachment_->setPath(s.attachmentPath);
    save_->setEnabled(s.status != OwnerCashInOutEntryStatus::loading);
    if (!s.message.isEmpty() && shown_.message.isEmpty() && s.status != OwnerCashInOutEntryStatus::success)
        uikit::showStatusToast(this, s.message);
    const bool closes =
        s.status == OwnerCashInOutEntryStatus::success && shown_.status != OwnerCashInOutEntryStatus::success;
    shown_ = s;
    if (closes) {
        uikit::showStatusToast(window(), s.message);
        if (close_) QTimer::singleShot(0, this, [this] { close_(); });
    }
}

}  // namespace cash
