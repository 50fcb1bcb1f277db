/*
 * Builds the quick sale form and keeps it in step with its cubit, which holds the sale's figures,
 * customer, date and save status. Edits go from the widgets to the cubit, and each state it
 * reports comes back through follow(), which rewrites the widgets; applying_ keeps those writes
 * from being sent back as edits, and shown_ holds the last state shown, so that changes can be
 * told apart. Saving settles the total's text, checks the form and starts the cubit's insert or
 * update; the outcome also arrives in follow(), which tells the owner through onSaved_. The page
 * at the end puts the screen in a scroll area and holds the display's wake lock.
 */
#include "sales/ui/quick_sale_screen.h"

#include "sales/state/quick_sale_texts.h"
#include "sales/state/sale_amount_expression.h"
#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/calculator.h"
#include "uikit/filters.h"
#include "uikit/labels.h"
#include "uikit/number_format.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "vouchers/entry/ui/dropdown_search.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace sales {

namespace {

// A non-empty text that is no finite amount of at least 0 is refused; an empty one is valid.
uikit::ValidationResult validatePaidText(const QString& text) {
    // Spaces alone count as empty, and an empty paid field stands for 0.
    if (text.trimmed().isEmpty()) return std::nullopt;
    bool ok = false;
    // The screen writes amounts with group separators ("1,250.5"); a typed Bangla digit reads too.
    const double v = uikit::normalizedAmountText(text.trimmed()).toDouble(&ok);
    if (!ok) return QStringLiteral("Invalid amount!");
    if (std::isnan(v) || std::isinf(v)) return QStringLiteral("Invalid Infinite/NaN amount!");
    if (v < 0) return QStringLiteral("Cash received Amount should be real number");
    return std::nullopt;
}

// Digits with at most one decimal point.
void amountOnly(uikit::LabeledTextField* field) {
    uikit::applyDigitsInput(field->lineEdit());
}

// Text that does not parse counts as 0, so clearing a field stores 0 rather than keeping its last
// amount.
double amountOf(const QString& text) { return uikit::parseAmountText(text).value_or(0); }

// Sets the text only when it shows another amount, so a field being typed into keeps its text.
void showAmount(uikit::LabeledTextField* field, double value) {
    // Clearing an enabled field stores 0, and that state comes back here; without this line a "0"
    // would appear in the field the user has just emptied. A disabled field does get its 0
    // written.
    if (field->text().trimmed().isEmpty() && value == 0 && field->isEnabled()) return;
    // Amounts are compared, not texts: "5.0" stays as typed for the value 5, so the user can go on
    // to "5.05". Text without an amount equals no value and is replaced.
    if (uikit::parseAmountText(field->text()) == value) return;
    field->setText(uikit::formatNumberForDisplay(value));
}

}  // namespace

// Creates the widgets first and subscribes last, because follow() writes to nearly all of them.
// Some actions use members that are created further down, such as pad_; they run on a later tap or
// click, when those members are set.
QuickSaleScreen::QuickSaleScreen(std::unique_ptr<QuickSaleEntryCubit> cubit, QuickSaleScreenOptions options,
                                 std::function<void(bool)> onSaved, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), options_(options), onSaved_(std::move(onSaved)) {
    setObjectName(QStringLiteral("quickSaleScreen"));
    const bool editing = cubit_->isEditing();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);

    // Title row with the form options.
    auto* titleRow = new QHBoxLayout;
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("quickSaleTitle"));
    title_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600;"));
    uikit::bindText(title_, editing ? texts::updateQuickSaleTitle : texts::quickSaleTitle);
    titleRow->addWidget(title_, 1);
    // The position in this list is the index given to toggleFormSetting, and follow() hands
    // formFlags back in the same order, so the two orders must stay alike. The three starting
    // flags are replaced by the state's at the end of the constructor.
    formSetting_ = new uikit::FormSettingMenu(
        {uikit::OptionKey::customer, uikit::OptionKey::totalCashReceived, uikit::OptionKey::sendDueSms},
        [this](int index) { cubit_->toggleFormSetting(index); },
        std::vector<bool>{true, true, true}, this);
    formSetting_->setObjectName(QStringLiteral("quickSaleFormSetting"));
    uikit::bindToolTip(formSetting_, texts::formSetting);
    titleRow->addWidget(formSetting_);
    outer->addLayout(titleRow);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(24);
    outer->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    left->setSpacing(12);
    columns->addLayout(left, 1);

    // Customer.
    customerRow_ = new QWidget(this);
    auto* customerLayout = new QHBoxLayout(customerRow_);
    customerLayout->setContentsMargins(0, 0, 0, 0);
    customerField_ = new uikit::SearchDropdownField(texts::quickSaleSelectCustomer, {}, -1, customerRow_);
    customerLayout->addWidget(customerField_);
    left->addWidget(customerRow_);

    // Total amount: the calculator pad's text.
    totalField_ = new uikit::LabeledTextField(texts::quickSaleTotalAmount,
                                              uikit::LabeledTextField::Options{.readOnly = true}, this);
    totalField_->setObjectName(QStringLiteral("quickSaleTotalField"));
    totalField_->setValidator([](const QString& text) { return validateQuickSaleAmount(text); });
    // follow() never writes the total field, since its text belongs to the pad and may be an
    // unfinished expression. The total of an edited sale therefore has to be put in here.
    if (editing) totalField_->setText(uikit::formatNumberForDisplay(cubit_->state().totalAmount));
    totalField_->setOnTap([this] {
        pad_->setFocus();
        cubit_->setTotalEvaluated(false);
    });
    form_.add(totalField_);
    left->addWidget(totalField_);

    // Total cash received with its due or advance.
    receivedRow_ = new QWidget(this);
    receivedRow_->setObjectName(QStringLiteral("quickSaleReceivedRow"));
    auto* receivedLayout = new QHBoxLayout(receivedRow_);
    receivedLayout->setContentsMargins(0, 0, 0, 0);
    receivedLayout->setSpacing(8);
    paidField_ = new uikit::LabeledTextField(texts::totalCashReceived, uikit::LabeledTextField::Options{}, receivedRow_);
    amountOnly(paidField_);
    paidField_->setObjectName(QStringLiteral("quickSalePaidField"));
    paidField_->setLabel(texts::totalCashReceived);  // follows the language
    paidField_->setValidator(validatePaidText);
    // Leaving the total for another field ends the calculation: the expression is replaced by its
    // result before the user goes on.
    paidField_->setOnTap([this] { settleTotalText(); });
    form_.add(paidField_);
    connect(paidField_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        // Without the applying_ check, text written by follow() would come back to the cubit as if
        // the user had typed it.
        if (!applying_) cubit_->setQuickSaleValues({.paidAmount = amountOf(text)});
    });
    dueField_ = new uikit::LabeledTextField(texts::cashDue, uikit::LabeledTextField::Options{.enabled = false},
                                            receivedRow_);
    dueField_->setObjectName(QStringLiteral("quickSaleDueField"));
    receivedLayout->addWidget(paidField_, 1);
    receivedLayout->addWidget(dueField_, 1);
    left->addWidget(receivedRow_);

    // Cash received and returnable.
    auto* cashRow = new QHBoxLayout;
    cashRow->setSpacing(8);
    cashField_ = new uikit::LabeledTextField(texts::quickSaleCashReceived, uikit::LabeledTextField::Options{}, this);
    amountOnly(cashField_);
    cashField_->setObjectName(QStringLiteral("quickSaleCashField"));
    cashField_->setLabel(texts::quickSaleCashReceived);  // follows the language
    cashField_->setOnTap([this] { settleTotalText(); });
    // follow() does not write this field, so the typed text stays as it is; the state's figure is
    // used for the returnable amount.
    connect(cashField_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        if (!applying_) cubit_->setQuickSaleValues({.cashReceived = amountOf(text)});
    });
    returnableField_ = new uikit::LabeledTextField(texts::quickSaleCashReturnable,
                                                   uikit::LabeledTextField::Options{.enabled = false}, this);
    returnableField_->setObjectName(QStringLiteral("quickSaleReturnableField"));
    returnableField_->setLabel(texts::quickSaleCashReturnable);  // follows the language
    cashRow->addWidget(cashField_, 1);
    cashRow->addWidget(returnableField_, 1);
    left->addLayout(cashRow);

    // Note.
    noteField_ = new uikit::LabeledTextField(texts::quickSaleNote,
                                             uikit::LabeledTextField::Options{.maxLines = 3}, this);
    noteField_->setObjectName(QStringLiteral("quickSaleNoteField"));
    // The cubit's sale may be null, and its note absent; both give an empty field. The text is not
    // sent while typing but read once, in submitQuickSale().
    if (editing) noteField_->setText(cubit_->quickSale() ? cubit_->quickSale()->note.value_or(QString()) : QString());
    noteField_->setOnTap([this] { settleTotalText(); });
    left->addWidget(noteField_);

    // Send Due SMS: undecided while it says nothing about this customer.
    dueSmsRow_ = new QWidget(this);
    auto* smsLayout = new QHBoxLayout(dueSmsRow_);
    smsLayout->setContentsMargins(0, 0, 0, 0);
    dueSms_ = new QCheckBox(dueSmsRow_);
    dueSms_->setObjectName(QStringLiteral("quickSaleDueSms"));
    // The third state is needed to show "undecided"; follow() alone decides which of the three is
    // shown.
    dueSms_->setTristate(true);
    uikit::bindText(dueSms_, texts::quickSaleSendDueSms);
    // clicked comes from the user and not from setCheckState, so the writes in follow() do not
    // toggle the choice. A click has already moved the box to its own next state, so follow() is
    // called directly to put the right one back even if the cubit reports no change.
    connect(dueSms_, &QCheckBox::clicked, this, [this] {
        if (!applying_) cubit_->toggleQuickSaleDueSms();
        follow(cubit_->state());
    });
    smsLayout->addStretch(1);
    smsLayout->addWidget(dueSms_);
    smsLayout->addStretch(1);
    left->addWidget(dueSmsRow_);

    // Progress while saving, else the two buttons.
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("quickSaleProgress"));
    // An empty range makes the bar a busy indicator, as the progress of a save is not known.
    progress_->setRange(0, 0);
    progress_->setVisible(false);
    left->addWidget(progress_);
    buttons_ = new QWidget(this);
    auto* buttonRow = new QHBoxLayout(buttons_);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    saveNew_ = new uikit::PrimaryButton(editing ? texts::updateAndNew : texts::saveAndNew,
                                        [this] { submitQuickSale(true); }, buttons_);
    saveNew_->setObjectName(QStringLiteral("quickSaleSaveAndNew"));
    save_ = new uikit::PrimaryButton(editing ? texts::quickSaleUpdate : texts::quickSaleSave,
                                     [this] { submitQuickSale(false); }, buttons_);
    save_->setObjectName(QStringLiteral("quickSaleSave"));
    buttonRow->addWidget(saveNew_, 1);
    buttonRow->addWidget(save_, 1);
    left->addWidget(buttons_);
    left->addStretch(1);

    // Right column: the date over the calculator pad.
    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    columns->addLayout(right, 1);
    dateButton_ = new QPushButton(this);
    dateButton_->setObjectName(QStringLiteral("quickSaleDateButton"));
    dateButton_->setFlat(true);
    connect(dateButton_, &QPushButton::clicked, this, [this] { pickQuickSaleDate(); });
    right->addWidget(dateButton_, 0, Qt::AlignRight);
    // Both callbacks store the total; the second also marks it as evaluated. That mark is taken
    // back when the total is tapped and whenever settleTotalText() runs.
    pad_ = new uikit::CalculatorPad(
        totalField_->lineEdit(), [this](double value) { cubit_->setQuickSaleValues({.totalAmount = value}); },
        [this](double value) {
            cubit_->setQuickSaleValues({.totalAmount = value});
            cubit_->setTotalEvaluated(true);
        },
        this);
    pad_->setObjectName(QStringLiteral("quickSaleCalculator"));
    pad_->setMinimumSize(320, 360);
    right->addWidget(pad_, 1);

    watch_ = cubit_->subscribe([this](const QuickSaleEntryState& s) { follow(s); });
    // Shows the starting state without waiting for a change, and fills shown_ for the comparisons
    // of later calls.
    follow(cubit_->state());
    // Put off to the event loop, so that the focus is asked for after construction. With the pad
    // as context the call is dropped if the pad is destroyed first.
    QTimer::singleShot(0, pad_, [pad = pad_] { pad->setFocus(); });
}

QPushButton* QuickSaleScreen::saveButton() const { return save_; }
QPushButton* QuickSaleScreen::saveAndNewButton() const { return saveNew_; }

// The general party does not count as a real customer: for it the paid field and the SMS box stay
// disabled.
bool QuickSaleScreen::realCustomerChosen(const QuickSaleEntryState& s) const {
    return s.party && !isGeneralParty(*s.party);
}

// Replaces the total's expression by its result and stores that amount. When the text gives no
// amount, both the text and the stored total stay, and validation at submit judges the text; the
// evaluated mark is cleared either way.
void QuickSaleScreen::settleTotalText() {
    const AppliedAmountExpression applied = applyAmountExpression(totalField_->text());
    if (applied.amount) {
        totalField_->setText(applied.text);
        cubit_->setQuickSaleValues({.totalAmount = *applied.amount});
    }
    cubit_->setTotalEvaluated(false);
}

// Runs its checks in a fixed order and stops at the first that fails. A press while a save is
// running is ignored, and a user without write permission is turned away before the cubit is
// marked as submitted.
void QuickSaleScreen::submitQuickSale(bool saveAndNew) {
    const QuickSaleEntryState& s = cubit_->state();
    if (s.status == QuickSaleEntryStatus::loading) return;
    if (!options_.canWrite) {
        uikit::AppBanners::of(this).toastNoPermission();
        return;
    }
    cubit_->markSubmitted();
    if (saveAndNew) cubit_->setTotalEvaluated(false);
    // Must come before the next check, which reads the total from the state: an expression still
    // standing in the field would otherwise be judged by an older amount.
    settleTotalText();
    if (hasGeneralCustomerDue(cubit_->state(), cubit_->decimalPoint())) {
        uikit::AppBanners::of(this).toastGeneralCustomerNoDue();
        return;
    }
    // The form holds the total and the paid field; the cash received and the note are not
    // validated.
    if (!form_.validate()) return;
    const QString note = noteField_->text();
    if (cubit_->isEditing())
        cubit_->updateQuickSale(note, saveAndNew);
    else
        cubit_->insertQuickSale(note, saveAndNew);
}

// Replaces the customer field by a new one with an empty list of rows. The search and the choice
// both work on shownCustomers_, a member, so the list outlives the field that points to it.
void QuickSaleScreen::refreshCustomers() {
    shownCustomers_.clear();
    auto* fresh = new uikit::SearchDropdownField(texts::quickSaleSelectCustomer, {}, -1, customerRow_);
    fresh->setObjectName(QStringLiteral("quickSaleCustomerField"));
    // The database answers each typed text with the parties whose name or phone holds it.
    // The rows read shownCustomers_: an answer for another text leaves them as they were.
    vouchers::entry::feedFieldSearch(
        fresh, &shownCustomers_,
        [this](const QString& text, auto answer) { cubit_->searchCustomers(text, std::move(answer)); },
        [](const parties::Party& p) { return p.partyName; });
    // Storing the party leads to follow(), which writes the shown name; the focus then goes to the
    // pad for the amount.
    vouchers::entry::chooseFromShown(this, fresh, &shownCustomers_, [this](const parties::Party& p) {
        cubit_->setQuickSaleValues({.party = p});
        pad_->setFocus();
    });
    // The new field takes the old one's place in the row before customerField_ is changed.
    // deleteLater leaves the old field alive until control is back in the event loop.
    customerRow_->layout()->replaceWidget(customerField_, fresh);
    customerField_->deleteLater();
    customerField_ = fresh;
}

void QuickSaleScreen::pickQuickSaleDate() {
    const QDateTime old = QDateTime::fromMSecsSinceEpoch(cubit_->state().date);
    // The time of day is kept: a sale of 10 March 14:30 moved to 8 March stays at 14:30. No chosen
    // day changes nothing, and the guard covers a picker that answers after the screen is gone.
    uikit::pickDate(this, old.date(), [this, old, guard = QPointer<QuickSaleScreen>(this)](std::optional<QDate> day) {
        if (!guard || !day) return;
        cubit_->setQuickSaleValues({.date = QDateTime(*day, old.time()).toMSecsSinceEpoch()});
    });
}

// Brings every widget that mirrors the state up to date, then reports messages and a finished
// save. The first call, known by the empty shown_, has no earlier state to compare with and writes
// without comparing.
void QuickSaleScreen::follow(const QuickSaleEntryState& s) {
    const bool first = !shown_;
    applying_ = true;
    if (first) refreshCustomers();
    const QString partyName = s.party ? parties::shownPartyName(*s.party) : QString();
    // Written only when the party itself has changed. Otherwise any other change of state, such as
    // a new total, would wipe the text the user is typing to search for a customer.
    if (customerField_->lineEdit()->text() != partyName && (first || !shown_ || shown_->party != s.party))
        customerField_->lineEdit()->setText(partyName);

    customerRow_->setVisible(s.formFlags[quickSaleCustomerOption]);
    receivedRow_->setVisible(s.formFlags[quickSaleCashReceivedOption]);
    dueSmsRow_->setVisible(s.formFlags[quickSaleDueSmsOption]);
    formSetting_->setCheckedFlags(std::vector<bool>(s.formFlags.begin(), s.formFlags.end()));

    const bool real = realCustomerChosen(s);
    // Has to come before showAmount, which looks at the enabled flag: an empty field with the
    // amount 0 stays empty when enabled and shows the 0 when disabled.
    paidField_->setEnabled(real);
    if (first || shown_->paidAmount != s.paidAmount) showAmount(paidField_, s.paidAmount);
    // Negative when more was paid than the total: 500 − 600 gives −100, and the label changes from
    // due to advanced.
    const double due = s.totalAmount - s.paidAmount;
    dueField_->setLabel(due < 0 ? texts::cashAdvanced : texts::cashDue);
    dueField_->setText(uikit::formatNumberForDisplay(due));
    returnableField_->setText(uikit::formatNumberForDisplay(quickSaleCashReturnable(s)));

    const bool payable = s.party && s.party->balance() > 0;
    // The choice means something only for a real customer with a balance above 0 or a due on this
    // sale. With balance 0, total 300 and paid 300 the box is undecided; with paid 200 the due is
    // 100 and the box shows sendDueSms.
    const bool undecided = !real || (!payable && !(due > 0));
    dueSms_->setCheckState(undecided ? Qt::PartiallyChecked : (s.sendDueSms ? Qt::Checked : Qt::Unchecked));
    if (undecided && s.sendDueSms) dueSms_->setCheckState(Qt::PartiallyChecked);
    dueSms_->setEnabled(real && options_.sendSmsFlag);

    dateButton_->setText(uikit::formatDateByType(uikit::currentLocale(), QDateTime::fromMSecsSinceEpoch(s.date),
                                                 options_.dateType));
    const bool loading = s.status == QuickSaleEntryStatus::loading;
    progress_->setVisible(loading);
    buttons_->setVisible(!loading);

    // One toast for each change of the message from empty to a text.
    const QString lastMessage = first ? QString() : shown_->message;
    // True only on the change to success, so a later state that still has that status does not
    // report the same save again.
    const bool succeeded = s.status == QuickSaleEntryStatus::success &&
                           (first || shown_->status != QuickSaleEntryStatus::success);
    // A text that follows another without an empty message between them shows no toast. A new
    // success is left out because it has its own toast below.
    if (lastMessage.isEmpty() && !s.message.isEmpty() && !succeeded) {
        const bool failed = s.status == QuickSaleEntryStatus::failure;
        uikit::showStatusToast(this, s.message, failed ? std::optional<QColor>(uikit::colors::errorRed) : std::nullopt,
                               failed ? uikit::ScaffoldStatus::error : uikit::ScaffoldStatus::info);
    }
    // Both are set before the save is reported: a state that arrives during onSaved_ is then
    // compared with this one, and edits reach the cubit again.
    shown_ = s;
    applying_ = false;
    if (succeeded) {
        // The toast goes over the window: it stays while the route closes or is replaced.
        uikit::showStatusToast(this, s.message);
        // Kept as the last step, since the owner may close or replace the screen in this call.
        if (onSaved_) onSaved_(s.saveAndNew);
    }
}

// ---------------------------------------------------------------- page

QuickSalePage::QuickSalePage(QuickSaleScreen* screen, std::unique_ptr<ScreenWakeLock> wakeLock,
                             std::function<core::Subscription(std::function<void(bool)>)> watchKeepScreenOn,
                             QWidget* parent)
    : QWidget(parent), screen_(screen), wakeLock_(std::move(wakeLock)) {
    setObjectName(QStringLiteral("quickSalePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the screen, which is therefore destroyed together with
    // the page.
    scroll->setWidget(screen_);
    layout->addWidget(scroll);
    // Without a lock or a setting to watch, the page leaves the display alone. The lock is
    // released only if it is held, so a setting that reports "off" first does nothing.
    if (wakeLock_ && watchKeepScreenOn)
        settingWatch_ = watchKeepScreenOn([this](bool on) {
            if (on)
                wakeLock_->enable();
            else if (wakeLock_->isEnabled())
                wakeLock_->disable();
        });
}

QuickSalePage::~QuickSalePage() {
    // The watch ends first, so that no change of the setting can turn the lock on again after it
    // is released below.
    settingWatch_ = core::Subscription();
    // The display may sleep again once the page is gone.
    if (wakeLock_ && wakeLock_->isEnabled()) wakeLock_->disable();
}

}  // namespace sales
