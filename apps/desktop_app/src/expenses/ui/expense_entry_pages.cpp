/*
 * Builds the expense form and the other income form from shared pieces and keeps each in step with
 * its cubit. What the user types or picks goes to the cubit as a change; each stateChanged then
 * runs render(), which compares the new state with shown_ and refills a picker when its list or
 * choice differs. save() checks the fields and hands over to the cubit, and the outcome comes back
 * through render() as a toast or as the closing of the page. showOutcome() overwrites shown_, so
 * it has to be the last step of a render.
 */
#include "expenses/ui/expense_entry_pages.h"

#include "expenses/state/expense_state_texts.h"
#include "expenses/ui/expense_ui_texts.h"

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
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace expenses {

namespace t = ui_texts;

namespace {

using uikit::fillPicker;

QLabel* caption(const QString& text, QWidget* parent) { return uikit::formCaption(text, parent); }

QString required(uikit::Tx text) { return uikit::tr2(text) + QStringLiteral("*"); }

// Compares by key, so a choice is found even when its other fields differ from the list's copy.
// With ids 4, 7, 9 and 7 chosen the result is 1; no choice, or one that is not in the list, gives
// -1, the picker's "nothing selected".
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

// An edit starts with the stored amount as text. A new entry starts with an empty field, not a
// zero, whatever `amount` holds.
uikit::LabeledTextField* amountField(bool isEdit, double amount, QWidget* parent) {
    auto* field =
        uikit::requiredAmountField(t::amount, isEdit ? uikit::formatNumberForDisplay(amount) : QString(), parent);
    field->setValidator([](const QString& text) { return amountRequiredPositiveProblem(text); });
    return field;
}

// A required picker whose check reads the state's choice: a choice made for the user counts too.
uikit::LabeledDropdownField* requiredPicker(uikit::Tx label, const char* name,
                                            std::function<uikit::ValidationResult()> problem, QWidget* parent) {
    // Starts with no items and no selection; the page's first render fills it from the state.
    auto* picker = new uikit::LabeledDropdownField(label, {}, -1, parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setRequired(true);
    // The index handed in is ignored. `problem` is called at each check and so reads the state of
    // that moment, not the one the page was built with.
    picker->setItemValidator([problem = std::move(problem)](int) { return problem(); });
    return picker;
}

// `stored` is null for a new entry, which has no note yet.
uikit::MultilineTextField* noteField(const char* name, const QString* stored, QWidget* parent) {
    return uikit::entryNoteField(t::note, name, stored, parent);
}

// The top of an entry page: its figure and date over the loading view and the form's card.
struct EntryTop {
    QVBoxLayout* column;
    QLabel* figure;
    uikit::EntryDateChip* date;
    uikit::ProgressStatusView* progress;
    QWidget* card;
    QVBoxLayout* form;
};

// Creates the card but does not put it in the column: entryTail() does that once the rows are in.
// A page therefore calls this first, adds its rows, and ends with entryTail(), or the form has no
// place in the layout.
EntryTop entryTop(QWidget* page, uikit::Tx figureCaption, const char* figureName, const QDateTime& date,
                  std::function<void(const QDateTime&)> picked) {
    EntryTop top;
    top.column = new QVBoxLayout(page);
    top.column->setContentsMargins(16, 16, 16, 16);
    auto* header = new QHBoxLayout();
    top.figure = uikit::headerFigure(header, uikit::tr2(figureCaption), figureName, page);
    top.date = uikit::entryDateChip(date, std::move(picked), page);
    header->addWidget(top.date);
    top.column->addLayout(header);
    // Takes the same place on the page as the card; showTop() shows one of the two at a time.
    top.progress = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), page);
    top.column->addWidget(top.progress);
    const auto [card, form] = uikit::entryFormCard(page);
    top.card = card;
    top.form = form;
    return top;
}

// The amount's caption and field, named `name`.
uikit::LabeledTextField* amountRow(const EntryTop& top, bool isEdit, double amount, const char* name) {
    top.form->addWidget(caption(required(t::amount), top.card));
    auto* field = amountField(isEdit, amount, top.card);
    field->setObjectName(QString::fromLatin1(name));
    top.form->addWidget(field);
    return field;
}

// A required picker's caption and the picker.
uikit::LabeledDropdownField* pickerRow(const EntryTop& top, uikit::Tx label, const char* name,
                                       std::function<uikit::ValidationResult()> problem) {
    // Adds the caption alone. Unlike amountRow(), the picker is returned without being laid out,
    // and the caller must add it before the next row, or it ends up away from its caption.
    top.form->addWidget(caption(required(label), top.card));
    return requiredPicker(label, name, std::move(problem), top.card);
}

// The pay mode's picker: required, its check reading whether the state has one.
uikit::LabeledDropdownField* payModeRow(const EntryTop& top, const char* name, std::function<bool()> chosen) {
    // Asks `chosen` at each check, so a pay mode that the cubit selected by itself passes without
    // the user touching the picker.
    return pickerRow(top, t::payMode, name, [chosen = std::move(chosen)]() -> uikit::ValidationResult {
        if (!chosen()) return uikit::tr2(texts::payModeRequired);
        return std::nullopt;
    });
}

// The end of an entry's form: the note, the attachment, the save button, then the stretch below.
struct EntryTail {
    uikit::MultilineTextField* note;
    uikit::AttachmentPreview* attachment;
    QPushButton* save;
};

// Finishes what entryTop() began: adds the last rows to the card, then the card to the page. Rows
// added to the form after this call would stand below the save button.
EntryTail entryTail(const EntryTop& top, const char* noteName, const QString* storedNote,
                    uikit::AttachmentPreview::Callbacks attachmentCallbacks, const char* attachmentName, bool isEdit,
                    const char* saveName, std::function<void()> save) {
    EntryTail tail;
    top.form->addWidget(caption(uikit::tr2(t::note) + uikit::tr2(t::optional), top.card));
    tail.note = noteField(noteName, storedNote, top.card);
    top.form->addWidget(tail.note);
    tail.attachment = core::previewedAttachment(std::move(attachmentCallbacks), top.card);
    // The name may be null, as the income page passes it; QString::fromLatin1 would turn that into
    // an empty name, so the call is left out.
    if (attachmentName) tail.attachment->setObjectName(QString::fromLatin1(attachmentName));
    top.form->addWidget(tail.attachment);
    tail.save = new uikit::PrimaryButton(isEdit ? t::update : t::save, std::move(save), top.card);
    tail.save->setObjectName(QString::fromLatin1(saveName));
    top.form->addWidget(tail.save);
    // Comes after the loading view in the column; the stretch added next takes the spare height,
    // so the form stays at the top.
    top.column->addWidget(top.card);
    top.column->addStretch(1);
    return tail;
}

// The amount and the two pickers checked before a save.
bool formValidates(uikit::LabeledTextField* amount, uikit::LabeledDropdownField* type,
                   uikit::LabeledDropdownField* payMode) {
    // The controller lives for this one check, while the fields stay with their page.
    uikit::FormController form;
    form.add(amount);
    form.add(type);
    form.add(payMode);
    return form.validate();
}

// Fills the picker again when its list or choice is not the one shown.
template <typename T, typename Texts, typename Key>
void refill(uikit::LabeledDropdownField* picker, std::vector<T>& held, const std::vector<T>& list,
            const std::vector<T>& shownList, const std::optional<T>& chosen, const std::optional<T>& shownChosen,
            Texts texts, Key key) {
    // Compares state with state, not with the widget, so a render caused by typing a note leaves
    // the pickers alone. If the shown list was A, B with B chosen and C is added, the picker is
    // filled with three texts and index 1.
    if (list == shownList && chosen == shownChosen) return;
    // The held list is replaced together with the texts, so that position i in the picker stays
    // item i of the list that the choice handler is given.
    held = list;
    fillPicker(picker, texts(held), indexOf(held, chosen, key));
}

// The loading view or the form, the figure and the date as the state holds them.
void showTop(uikit::ProgressStatusView* progress, QWidget* form, QLabel* figure, uikit::EntryDateChip* dateChip,
             bool loading, double amount, const QDateTime& date, const QDateTime& shownDate) {
    // Exactly one of the loading view and the form is visible. Hiding the form keeps its widgets
    // and what was typed in them.
    progress->setVisible(loading);
    form->setVisible(!loading);
    figure->setText(uikit::formatTakaAmount(amount, uikit::currentLocale()));
    // The chip was built with the state's date, so it needs setting when the date has changed
    // since the last render.
    if (date != shownDate) dateChip->setDate(date);
}

// A failure's new message as a toast; a new success closes the page after its message.
template <typename State>
void showOutcome(QWidget* page, const State& s, State& shown, const std::function<void()>& close) {
    using Status = decltype(s.status);
    // Render runs on every state change, even a keystroke. Without the comparison with the last
    // shown message, a failure still held in the state would raise its toast again each time.
    if (!s.message.isEmpty() && s.message != shown.message && s.status == Status::failure)
        uikit::showStatusToast(page, s.message);
    // Has to be worked out before `shown` is overwritten: afterwards both statuses would be
    // success and the page would not close.
    const bool closes = s.status == Status::success && shown.status != Status::success;
    // Stored before the closing starts, so a further render during it finds success already shown
    // and does not close the page twice.
    shown = s;
    if (closes) uikit::closeAfterSaved(page, s.message, close);
}

}  // namespace

// ---------------------------------------------------------------- expense entry

ExpenseEntryPage::ExpenseEntryPage(std::unique_ptr<ExpenseEntryCubit> cubit, std::function<void()> close,
                                   QWidget* parent)
    : AttachedEntryPage(std::move(cubit), std::move(close), parent) {
    isEdit_ = cubit_->isEdit();
    setObjectName(QStringLiteral("expenseEntryPage"));
    const ExpenseEntryState& s = cubit_->state();
    // The change carries just the date; the other fields of the change stay at their defaults. The
    // handlers below send one field each in the same way.
    const EntryTop top = entryTop(this, t::balance, "expenseBalance", s.date,
                                  [this](const QDateTime& d) { cubit_->changeExpenseEntry({.date = d}); });
    balance_ = top.figure;
    date_ = top.date;
    progress_ = top.progress;
    form_ = top.card;
    QWidget* card = top.card;
    QVBoxLayout* form = top.form;
    // Caption and picker share one box, so that render() can hide both at once when there are no
    // sale charges.
    chargeBox_ = new QWidget(card);
    auto* chargeColumn = new QVBoxLayout(chargeBox_);
    chargeColumn->setContentsMargins(0, 0, 0, 0);
    chargeColumn->addWidget(caption(uikit::tr2(t::saleAdditionalExpense), chargeBox_));
    charge_ = new uikit::LabeledDropdownField(t::saleAdditionalExpense, {}, -1, chargeBox_);
    charge_->setObjectName(QStringLiteral("expenseSaleCharge"));
    chargeColumn->addWidget(charge_);
    form->addWidget(chargeBox_);
    // The entry is read for an edit alone; a new one passes 0.0, which amountField() leaves off
    // the screen.
    amount_ = amountRow(top, isEdit_, isEdit_ ? cubit_->entry()->amount : 0.0, "expenseAmount");
    type_ = pickerRow(top, t::expenseType, "expenseType", [this]() -> uikit::ValidationResult {
        // A chosen type with an empty name counts as missing too, so such a choice stops the save.
        const auto& chosen = cubit_->state().selectedType;
        if (!chosen || chosen->name.isEmpty()) return uikit::tr2(texts::expenseTypeRequired);
        return std::nullopt;
    });
    form->addWidget(type_);
    payMode_ = payModeRow(top, "expensePayMode", [this] { return cubit_->state().selectedPayMode.has_value(); });
    balanceSuffix_ = new QLabel(payMode_);
    balanceSuffix_->setObjectName(QStringLiteral("expensePayModeBalance"));
    balanceSuffix_->setFont(uikit::appFont(14));
    payMode_->setSuffixWidget(balanceSuffix_);
    form->addWidget(payMode_);
    // The note is passed as a pointer into the cubit's entry, null when there is none. The first
    // three callbacks pick from the gallery, pick from the camera and clear; the last two are left
    // empty.
    const EntryTail tail = entryTail(top, "expenseNote", isEdit_ ? &cubit_->entry()->note : nullptr,
                                     {[this] { cubit_->pickExpenseImage(uikit::PickSource::gallery); },
                                      [this] { cubit_->pickExpenseImage(uikit::PickSource::camera); },
                                      [this] { cubit_->clearExpenseImage(); },
                                      {},
                                      {}},
                                     "expenseAttachment", isEdit_, "expenseSave", [this] { save(); });
    note_ = tail.note;
    attachment_ = tail.attachment;
    save_ = tail.save;

    // The handlers get the page's own lists, the ones render() fills along with the picker texts,
    // so list and picker must change together.
    uikit::onPickerChoice(charge_, this, charges_,
                          [this](const SaleChargeBalance& c) { cubit_->changeExpenseEntry({.saleCharge = c}); });
    uikit::onPickerChoice(type_, this, types_,
                          [this](const ExpenseTypeOption& type) { cubit_->changeExpenseEntry({.type = type}); });
    uikit::onPickerChoice(payMode_, this, payModes_,
                          [this](const settings::PayMode& m) { cubit_->changeExpenseEntry({.payMode = m}); });
    uikit::onAmountTyped(amount_, this, [this](double value) { cubit_->changeExpenseEntry({.amount = value}); });
    // Typed text goes into the state and comes back through render(), which finds it equal to the
    // field's text and leaves the field alone.
    connect(note_, &uikit::MultilineTextField::textChanged, this,
            [this](const QString& text) { cubit_->changeExpenseEntry({.note = text}); });
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    shown_.status = ExpenseEntryStatus::failure;  // differs from the start, so the first render fills all
    // One default item in each list makes even an empty list from the state count as changed, so
    // all three pickers go through their first fill.
    shown_.payModes = {{}};
    shown_.expenseTypes = {{}};
    shown_.saleCharges = std::vector<SaleChargeBalance>{{}};
    // The signal reports later changes only, so the starting state is drawn by hand, after all the
    // widgets and the marked shown_ are in place.
    render();
}

void ExpenseEntryPage::save() {
    // A click while a load or a save is still running is dropped, so one entry is not sent twice.
    if (cubit_->state().status == ExpenseEntryStatus::loading) return;
    // Switched on before the checks, so that it stays on when one of them stops the save.
    cubit_->enableExpenseAutovalidate();
    // Goes before the field checks: with too little money and an empty type, the user gets the
    // funds message and the fields are not checked in this attempt.
    if (!cubit_->hasSufficientFunds()) return void(uikit::AppBanners::of(this).toastInsufficientFunds());
    if (!formValidates(amount_, type_, payMode_)) return;
    // Nothing is returned to wait for: success or failure arrives as a new state and is handled in
    // showOutcome().
    cubit_->saveExpense(isEdit_);
}

void ExpenseEntryPage::render() {
    // A copy, so that a state change set off by a widget filled below does not alter the values
    // this pass is working with.
    const ExpenseEntryState s = cubit_->state();
    showTop(progress_, form_, balance_, date_, s.status == ExpenseEntryStatus::loading, s.availableBalance, s.date,
            shown_.date);
    // No list and an empty list look the same on the page: both hide the box.
    const std::vector<SaleChargeBalance> charges = s.saleCharges.value_or(std::vector<SaleChargeBalance>{});
    chargeBox_->setVisible(!charges.empty());
    if (s.saleCharges != shown_.saleCharges || s.selectedSaleCharge != shown_.selectedSaleCharge) {
        // Filled before the texts are made from it, so that the picker's row numbers are positions
        // in charges_.
        charges_ = charges;
        QStringList texts;
        for (const SaleChargeBalance& c : charges_)
            texts << c.invoiceNo + QStringLiteral(" · ") + c.chargeName + QStringLiteral("   ") +
                         uikit::formatEpochMillisAsDate(uikit::currentLocale(), c.invoiceDate) + QStringLiteral("   ") +
                         uikit::tr2(t::amountPrefix) + uikit::formatNumberOnScreen(c.balance);
        fillPicker(charge_, texts,
                   indexOf(charges_, s.selectedSaleCharge, [](const SaleChargeBalance& c) { return c.id; }));
    }
    refill(type_, types_, s.expenseTypes, shown_.expenseTypes, s.selectedType, shown_.selectedType, typeNames,
           idOfType);
    refill(payMode_, payModes_, s.payModes, shown_.payModes, s.selectedPayMode, shown_.selectedPayMode, payModeTexts,
           idOfPayMode);
    // The same balance as the figure in the header, here with two fixed decimals: 1500.5 becomes
    // 1500.50 before the digits are changed to those of the screen.
    balanceSuffix_->setText(uikit::inScreenDigits(QString::number(s.availableBalance, 'f', 2)));
    // The amount a sale charge fills in (or the stored one) replaces the typed text.
    const auto typed = uikit::parseAmountText(amount_->text().trimmed(), 2);
    // Rewrites the field when the state's amount is new and the text does not already mean it. If
    // the user types 12.50 and the state holds 12.5, the text stays as typed; if a charge then
    // sets 300, the text is replaced. A cleared field with amount 0 stays empty instead of turning
    // into a zero.
    if (s.amount != shown_.amount && (!typed || *typed != s.amount) && !(s.amount == 0.0 && !typed))
        amount_->setText(uikit::formatNumberForDisplay(s.amount));
    // Setting the text puts the cursor back to the start, so it must not happen while the user
    // types; it is needed when the note changed somewhere else.
    if (s.note != note_->text()) note_->textEdit()->setPlainText(s.note);
    attachment_->setPath(s.attachmentPath);
    // Last on purpose: the comparisons above need shown_ as the previous render left it.
    showOutcome(this, s, shown_, close_);
}

// ---------------------------------------------------------------- other income entry

OtherIncomeEntryPage::OtherIncomeEntryPage(std::unique_ptr<OtherIncomeEntryCubit> cubit, std::function<void()> close,
                                           QWidget* parent)
    : AttachedEntryPage(std::move(cubit), std::move(close), parent) {
    isEdit_ = cubit_->isEdit();
    setObjectName(QStringLiteral("otherIncomeEntryPage"));
    const OtherIncomeEntryState& s = cubit_->state();
    // Passes on the day without its time, whereas the expense page hands over the full date and
    // time.
    const EntryTop top = entryTop(this, t::cashInHand, "incomeCashInHand", s.date,
                                  [this](const QDateTime& d) { cubit_->pickIncomeDate(d.date()); });
    cashInHand_ = top.figure;
    date_ = top.date;
    progress_ = top.progress;
    form_ = top.card;
    amount_ = amountRow(top, isEdit_, isEdit_ ? cubit_->entry()->amount : 0.0, "incomeAmount");
    type_ = pickerRow(top, t::incomeType, "incomeType", [this]() -> uikit::ValidationResult {
        // Any chosen type is enough here; its name is not looked at, as it is for an expense.
        if (!cubit_->state().selectedType) return uikit::tr2(texts::incomeTypeRequired);
        return std::nullopt;
    });
    top.form->addWidget(type_);
    payMode_ = payModeRow(top, "incomePayMode", [this] { return cubit_->state().selectedPayMode.has_value(); });
    top.form->addWidget(payMode_);
    // Null for the attachment's name: the preview on this page gets no object name.
    const EntryTail tail = entryTail(top, "incomeNote", isEdit_ ? &cubit_->entry()->note : nullptr,
                                     {[this] { cubit_->pickIncomeAttachment(uikit::PickSource::gallery); },
                                      [this] { cubit_->pickIncomeAttachment(uikit::PickSource::camera); },
                                      [this] { cubit_->clearIncomeAttachment(); },
                                      {},
                                      {}},
                                     nullptr, isEdit_, "incomeSave", [this] { save(); });
    note_ = tail.note;
    attachment_ = tail.attachment;
    save_ = tail.save;

    uikit::onPickerChoice(type_, this, types_, [this](const ExpenseTypeOption& type) {
        cubit_->updateIncomeFields({.selectedType = type});
    });
    uikit::onPickerChoice(payMode_, this, payModes_,
                          [this](const settings::PayMode& m) { cubit_->updateIncomeFields({.selectedPayMode = m}); });
    uikit::onAmountTyped(amount_, this, [this](double value) { cubit_->updateIncomeFields({.amount = value}); });
    connect(note_, &uikit::MultilineTextField::textChanged, this,
            [this](const QString& text) { cubit_->updateIncomeFields({.note = text}); });
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // Set apart from the starting state as on the expense page: a different status, and lists of
    // one default item, so that the render below fills both pickers even from empty lists.
    shown_.status = OtherIncomeEntryStatus::failure;
    shown_.payModes = {{}};
    shown_.incomeTypes = {{}};
    render();
}

// Money comes in here, so there is no check of the funds: after the loading guard the form's own
// checks decide.
void OtherIncomeEntryPage::save() {
    if (cubit_->state().status == OtherIncomeEntryStatus::loading) return;
    cubit_->enableAutovalidate();
    if (!formValidates(amount_, type_, payMode_)) return;
    cubit_->saveIncome(isEdit_);
}

void OtherIncomeEntryPage::render() {
    // Amount and note are not written back to their fields, which keep the text they were built
    // with or that was typed. A cubit change that sets either of them by itself would need the
    // write-back that the expense page has.
    const OtherIncomeEntryState s = cubit_->state();
    showTop(progress_, form_, cashInHand_, date_, s.status == OtherIncomeEntryStatus::loading, s.cashInHand, s.date,
            shown_.date);
    refill(type_, types_, s.incomeTypes, shown_.incomeTypes, s.selectedType, shown_.selectedType, typeNames, idOfType);
    refill(payMode_, payModes_, s.payModes, shown_.payModes, s.selectedPayMode, shown_.selectedPayMode, payModeTexts,
           idOfPayMode);
    attachment_->setPath(s.attachmentPath);
    // Replaces shown_, so it stays behind the refills, which compare with it.
    showOutcome(this, s, shown_, close_);
}

}  // namespace expenses
