#include "expenses/ui/expense_entry_pages.h"

#include "expenses/state/expense_state_texts.h"
#include "expenses/ui/expense_ui_texts.h"

#include "printing/preview/attachment_preview_dialog.h"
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
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace expenses {

namespace t = ui_texts;

namespace {

using uikit::fillPicker;

QLabel* caption(const QString& text, QWidget* parent) { return uikit::formCaption(text, parent); }

QString required(uikit::Tx text) { return uikit::tr2(text) + QStringLiteral("*"); }

template <typename T, typename Key>
int indexOf(const std::vector<T>& items, const std::optional<T>& chosen, Key key) {
    if (!chosen) return -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (key(items[i]) == key(*chosen)) return int(i);
    return -1;
}

const auto idOfType = [](const ExpenseTypeOption& t) { return t.id; };
const auto idOfPayMode = [](const settings::PayMode& m) { return m.id; };

QStringList typeNames(const std::vector<ExpenseTypeOption>& types) {
    QStringList names;
    for (const ExpenseTypeOption& t : types) names << t.name;
    return names;
}
QStringList payModeTexts(const std::vector<settings::PayMode>& modes) {
    QStringList texts;
    for (const settings::PayMode& m : modes) texts << settings::payModeChoiceText(m);
    return texts;
}

uikit::LabeledTextField* amountField(bool isEdit, double amount, QWidget* parent) {
    auto* field =
        uikit::requiredAmountField(t::amount, isEdit ? uikit::formatNumberForDisplay(amount) : QString(), parent);
    field->setValidator([](const QString& text) { return amountRequiredPositiveProblem(text); });
    return field;
}

// A required picker whose check reads the state's choice: a choice made for the user counts too.
uikit::LabeledDropdownField* requiredPicker(uikit::Tx label, const char* name,
                                            std::function<uikit::ValidationResult()> problem, QWidget* parent) {
    auto* picker = new uikit::LabeledDropdownField(label, {}, -1, parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setRequired(true);
    picker->setItemValidator([problem = std::move(problem)](int) { return problem(); });
    return picker;
}

uikit::MultilineTextField* noteField(const char* name, const QString* stored, QWidget* parent) {
    return uikit::entryNoteField(t::note, name, stored, parent);
}

}  // namespace

// ---------------------------------------------------------------- expense entry

ExpenseEntryPage::ExpenseEntryPage(std::unique_ptr<ExpenseEntryCubit> cubit, std::function<void()> close,
                                   QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      close_(std::move(close)),
      isEdit_(cubit_->isEdit()) {
    setObjectName(QStringLiteral("expenseEntryPage"));
    const ExpenseEntryState& s = cubit_->state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    auto* header = new QHBoxLayout();
    balance_ = uikit::headerFigure(header, uikit::tr2(t::balance), "expenseBalance", this);
    date_ = uikit::entryDateChip(
        s.date, [this](const QDateTime& d) { cubit_->changeExpenseEntry({.date = d}); }, this);
    header->addWidget(date_);
    column->addLayout(header);
    progress_ = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this);
    column->addWidget(progress_);
    const auto [card, form] = uikit::entryFormCard(this);
    form_ = card;
    chargeBox_ = new QWidget(card);
    auto* chargeColumn = new QVBoxLayout(chargeBox_);
    chargeColumn->setContentsMargins(0, 0, 0, 0);
    chargeColumn->addWidget(caption(uikit::tr2(t::saleAdditionalExpense), chargeBox_));
    charge_ = new uikit::LabeledDropdownField(t::saleAdditionalExpense, {}, -1, chargeBox_);
    charge_->setObjectName(QStringLiteral("expenseSaleCharge"));
    chargeColumn->addWidget(charge_);
    form->addWidget(chargeBox_);
    form->addWidget(caption(required(t::amount), card));
    amount_ = amountField(isEdit_, isEdit_ ? cubit_->entry()->amount : 0.0, card);
    amount_->setObjectName(QStringLiteral("expenseAmount"));
    form->addWidget(amount_);
    form->addWidget(caption(required(t::expenseType), card));
    type_ = requiredPicker(
        t::expenseType, "expenseType",
        [this]() -> uikit::ValidationResult {
            const auto& chosen = cubit_->state().selectedType;
            if (!chosen || chosen->name.isEmpty()) return uikit::tr2(texts::expenseTypeRequired);
            return std::nullopt;
        },
        card);
    form->addWidget(type_);
    form->addWidget(caption(required(t::payMode), card));
    payMode_ = requiredPicker(
        t::payMode, "expensePayMode",
        [this]() -> uikit::ValidationResult {
            if (!cubit_->state().selectedPayMode) return uikit::tr2(texts::payModeRequired);
            return std::nullopt;
        },
        card);
    balanceSuffix_ = new QLabel(payMode_);
    balanceSuffix_->setObjectName(QStringLiteral("expensePayModeBalance"));
    balanceSuffix_->setFont(uikit::appFont(14));
    payMode_->setSuffixWidget(balanceSuffix_);
    form->addWidget(payMode_);
    form->addWidget(caption(uikit::tr2(t::note) + uikit::tr2(t::optional), card));
    note_ = noteField("expenseNote", isEdit_ ? &cubit_->entry()->note : nullptr, card);
    form->addWidget(note_);
    attachment_ = printing::previewedAttachment({[this] { cubit_->pickExpenseImage(uikit::PickSource::gallery); },
                                                [this] { cubit_->pickExpenseImage(uikit::PickSource::camera); },
                                                [this] { cubit_->clearExpenseImage(); },
                                                {},
                                                {}},
                                               card);
    attachment_->setObjectName(QStringLiteral("expenseAttachment"));
    form->addWidget(attachment_);
    save_ = new uikit::PrimaryButton(
        isEdit_ ? t::update : t::save, [this] { save(); }, card);
    save_->setObjectName(QStringLiteral("expenseSave"));
    form->addWidget(save_);
    column->addWidget(card);
    column->addStretch(1);

    uikit::onPickerChoice(charge_, this, charges_,
                          [this](const SaleChargeBalance& c) { cubit_->changeExpenseEntry({.saleCharge = c}); });
    uikit::onPickerChoice(type_, this, types_,
                          [this](const ExpenseTypeOption& type) { cubit_->changeExpenseEntry({.type = type}); });
    uikit::onPickerChoice(payMode_, this, payModes_,
                          [this](const settings::PayMode& m) { cubit_->changeExpenseEntry({.payMode = m}); });
    uikit::onAmountTyped(amount_, this, [this](double value) { cubit_->changeExpenseEntry({.amount = value}); });
    connect(note_, &uikit::MultilineTextField::textChanged, this,
            [this](const QString& text) { cubit_->changeExpenseEntry({.note = text}); });
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    shown_.status = ExpenseEntryStatus::failure;  // differs from the start, so the first render fills all
    shown_.payModes = {{}};
    shown_.expenseTypes = {{}};
    shown_.saleCharges = std::vector<SaleChargeBalance>{{}};
    render();
}

ExpenseEntryPage::~ExpenseEntryPage() { cubit_->close(); }

void ExpenseEntryPage::save() {
    if (cubit_->state().status == ExpenseEntryStatus::loading) return;
    cubit_->enableExpenseAutovalidate();
    if (!cubit_->hasSufficientFunds()) return void(uikit::AppBanners::of(this).toastInsufficientFunds());
    uikit::FormController form;
    form.add(amount_);
    form.add(type_);
    form.add(payMode_);
    if (!form.validate()) return;
    cubit_->saveExpense(isEdit_);
}

void ExpenseEntryPage::render() {
    const ExpenseEntryState s = cubit_->state();
    const bool loading = s.status == ExpenseEntryStatus::loading;
    progress_->setVisible(loading);
    form_->setVisible(!loading);
    balance_->setText(uikit::formatTakaAmount(s.availableBalance, uikit::currentLocale()));
    if (s.date != shown_.date) date_->setDate(s.date);
    const std::vector<SaleChargeBalance> charges = s.saleCharges.value_or(std::vector<SaleChargeBalance>{});
    chargeBox_->setVisible(!charges.empty());
    if (s.saleCharges != shown_.saleCharges || s.selectedSaleCharge != shown_.selectedSaleCharge) {
        charges_ = charges;
        QStringList texts;
        for (const SaleChargeBalance& c : charges_)
            texts << c.invoiceNo + QStringLiteral(" · ") + c.chargeName + QStringLiteral("   ") +
                         uikit::formatEpochMillisAsDate(uikit::currentLocale(), c.invoiceDate) + QStringLiteral("   ") +
                         uikit::tr2(t::amountPrefix) + uikit::formatNumberOnScreen(c.balance);
        fillPicker(charge_, texts,
                   indexOf(charges_, s.selectedSaleCharge, [](const SaleChargeBalance& c) { return c.id; }));
    }
    if (s.expenseTypes != shown_.expenseTypes || s.selectedType != shown_.selectedType) {
        types_ = s.expenseTypes;
        fillPicker(type_, typeNames(types_), indexOf(types_, s.selectedType, idOfType));
    }
    if (s.payModes != shown_.payModes || s.selectedPayMode != shown_.selectedPayMode) {
        payModes_ = s.payModes;
        fillPicker(payMode_, payModeTexts(payModes_), indexOf(payModes_, s.selectedPayMode, idOfPayMode));
    }
    balanceSuffix_->setText(uikit::inScreenDigits(QString::number(s.availableBalance, 'f', 2)));
    // The amount a sale charge fills in (or the stored one) replaces the typed text.
    const auto typed = uikit::parseAmountText(amount_->text().trimmed(), 2);
    if (s.amount != shown_.amount && (!typed || *typed != s.amount) && !(s.amount == 0.0 && !typed))
        amount_->setText(uikit::formatNumberForDisplay(s.amount));
    if (s.note != note_->text()) note_->textEdit()->setPlainText(s.note);
    attachment_->setPath(s.attachmentPath);
    if (!s.message.isEmpty() && s.message != shown_.message && s.status == ExpenseEntryStatus::failure)
        uikit::showStatusToast(this, s.message);
    const bool closes = s.status == ExpenseEntryStatus::success && shown_.status != ExpenseEntryStatus::success;
    shown_ = s;
    if (closes) uikit::closeAfterSaved(this, s.message, close_);
}

// ---------------------------------------------------------------- other income entry

OtherIncomeEntryPage::OtherIncomeEntryPage(std::unique_ptr<OtherIncomeEntryCubit> cubit, std::function<void()> close,
                                           QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      close_(std::move(close)),
      isEdit_(cubit_->isEdit()) {
    setObjectName(QStringLiteral("otherIncomeEntryPage"));
    const OtherIncomeEntryState& s = cubit_->state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    auto* header = new QHBoxLayout();
    cashInHand_ = uikit::headerFigure(header, uikit::tr2(t::cashInHand), "incomeCashInHand", this);
    date_ = uikit::entryDateChip(
        s.date, [this](const QDateTime& d) { cubit_->pickIncomeDate(d.date()); }, this);
    header->addWidget(date_);
    column->addLayout(header);
    progress_ = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this);
    column->addWidget(progress_);
    const auto [card, form] = uikit::entryFormCard(this);
    form_ = card;
    form->addWidget(caption(required(t::amount), card));
    amount_ = amountField(isEdit_, isEdit_ ? cubit_->entry()->amount : 0.0, card);
    amount_->setObjectName(QStringLiteral("incomeAmount"));
    form->addWidget(amount_);
    form->addWidget(caption(required(t::incomeType), card));
    type_ = requiredPicker(
        t::incomeType, "incomeType",
        [this]() -> uikit::ValidationResult {
            if (!cubit_->state().selectedType) return uikit::tr2(texts::incomeTypeRequired);
            return std::nullopt;
        },
        card);
    form->addWidget(type_);
    form->addWidget(caption(required(t::payMode), card));
    payMode_ = requiredPicker(
        t::payMode, "incomePayMode",
        [this]() -> uikit::ValidationResult {
            if (!cubit_->state().selectedPayMode) return uikit::tr2(texts::payModeRequired);
            return std::nullopt;
        },
        card);
    form->addWidget(payMode_);
    form->addWidget(caption(uikit::tr2(t::note) + uikit::tr2(t::optional), card));
    note_ = noteField("incomeNote", isEdit_ ? &cubit_->entry()->note : nullptr, card);
    form->addWidget(note_);
    attachment_ = printing::previewedAttachment({[this] { cubit_->pickIncomeAttachment(uikit::PickSource::gallery); },
                                                [this] { cubit_->pickIncomeAttachment(uikit::PickSource::camera); },
                                                [this] { cubit_->clearIncomeAttachment(); },
                                                {},
                                                {}},
                                               card);
    form->addWidget(attachment_);
    save_ = new uikit::PrimaryButton(
        isEdit_ ? t::update : t::save, [this] { save(); }, card);
    save_->setObjectName(QStringLiteral("incomeSave"));
    form->addWidget(save_);
    column->addWidget(card);
    column->addStretch(1);

    uikit::onPickerChoice(type_, this, types_, [this](const ExpenseTypeOption& type) {
        cubit_->updateIncomeFields({.selectedType = type});
    });
    uikit::onPickerChoice(payMode_, this, payModes_,
                          [this](const settings::PayMode& m) { cubit_->updateIncomeFields({.selectedPayMode = m}); });
    uikit::onAmountTyped(amount_, this, [this](double value) { cubit_->updateIncomeFields({.amount = value}); });
    connect(note_, &uikit::MultilineTextField::textChanged, this,
            [this](const QString& text) { cubit_->updateIncomeFields({.note = text}); });
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    shown_.status = OtherIncomeEntryStatus::failure;
    shown_.payModes = {{}};
    shown_.incomeTypes = {{}};
    render();
}

OtherIncomeEntryPage::~OtherIncomeEntryPage() { cubit_->close(); }

void OtherIncomeEntryPage::save() {
    if (cubit_->state().status == OtherIncomeEntryStatus::loading) return;
    cubit_->enableAutovalidate();
    uikit::FormController form;
    form.add(amount_);
    form.add(type_);
    form.add(payMode_);
    if (!form.validate()) return;
    cubit_->saveIncome(isEdit_);
}

void OtherIncomeEntryPage::render() {
    const OtherIncomeEntryState s = cubit_->state();
    const bool loading = s.status == OtherIncomeEntryStatus::loading;
    progress_->setVisible(loading);
    form_->setVisible(!loading);
    cashInHand_->setText(uikit::formatTakaAmount(s.cashInHand, uikit::currentLocale()));
    if (s.date != shown_.date) date_->setDate(s.date);
    if (s.incomeTypes != shown_.incomeTypes || s.selectedType != shown_.selectedType) {
        types_ = s.incomeTypes;
        fillPicker(type_, typeNames(types_), indexOf(types_, s.selectedType, idOfType));
    }
    if (s.payModes != shown_.payModes || s.selectedPayMode != shown_.selectedPayMode) {
        payModes_ = s.payModes;
        fillPicker(payMode_, payModeTexts(payModes_), indexOf(payModes_, s.selectedPayMode, idOfPayMode));
    }
    attachment_->setPath(s.attachmentPath);
    if (!s.message.isEmpty() && s.message != shown_.message && s.status == OtherIncomeEntryStatus::failure)
        uikit::showStatusToast(this, s.message);
    const bool closes = s.status == OtherIncomeEntryStatus::success && shown_.status != OtherIncomeEntryStatus::success;
    shown_ = s;
    if (closes) uikit::closeAfterSaved(this, s.message, close_);
}

}  // namespace expenses
