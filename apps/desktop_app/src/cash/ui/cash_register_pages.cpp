/*
 * Draws the dialogs that add or edit a cash counter, start a register, close it and show a
 * register's figures, and the counter list that opens the first three. A dialog ends itself by
 * emitting closeRequested, which showRegisterDialog ties to the overlay around it. Typed text is
 * checked and parsed here, then handed to a cubit, and the outcome returns as a state change. The
 * render methods compare the state shown before with the new one, so their owners draw the first
 * state by hand before they follow changes. The details dialog has no cubit and takes its totals
 * once from the repository.
 */
#include "cash/ui/cash_register_pages.h"

#include "cash/state/cash_state_texts.h"
#include "cash/ui/cash_register_ui_texts.h"
#include "core/navigation/permission_guard.h"

#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/number_format.h"
#include "uikit/state_rendering.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace cash {

namespace t = register_texts;
using uikit::TableCell;

namespace {

// For reading on screen only: the text follows the current locale, so it is not meant for an input
// field. twoDecimals serves the fields.
QString taka(double amount) { return uikit::formatTakaAmount(amount, uikit::currentLocale()); }
// QString::number ignores the locale, so 1250.5 gives "1250.50" with a plain point, a text that
// parseAmount can read back.
QString twoDecimals(double amount) { return QString::number(amount, 'f', 2); }

// A pointSize of 0 keeps the size the label already has, and weight is on QFont's numeric scale,
// where 400 is normal and 700 bold.
QLabel* textLabel(const QString& text, QWidget* parent, int pointSize = 0, int weight = 400) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    if (pointSize > 0) font.setPointSize(pointSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    return label;
}

// The title with the close icon at its right.
QHBoxLayout* titleRow(uikit::Tx title, RegisterDialogFrame* dialog, const char* name) {
    auto* row = new QHBoxLayout();
    auto* label = textLabel(uikit::tr2(title), dialog, 14, 600);
    label->setObjectName(QString::fromLatin1(name));
    // The stretch of 1 gives the title all spare width, which pushes the close icon to the right
    // edge.
    row->addWidget(label, 1);
    auto* close = new QToolButton(dialog);
    close->setObjectName(QStringLiteral("dialogCloseIcon"));
    close->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::dialogIcon, 20));
    close->setAutoRaise(true);
    // The icon only emits the dialog's signal. Until showRegisterDialog has connected that signal
    // to an overlay, a click closes nothing.
    QObject::connect(close, &QToolButton::clicked, dialog, &RegisterDialogFrame::closeRequested);
    row->addWidget(close);
    return row;
}

QPushButton* textButton(uikit::Tx text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(uikit::tr2(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    return button;
}

// The object name is also the style selector, so the background and round corners stay on this
// frame. A bare QFrame rule would reach the labels inside as well, because QLabel is a QFrame.
void dressDialog(QFrame* dialog, const char* name) {
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setAutoFillBackground(true);
    dialog->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }")
                              .arg(QString::fromLatin1(name), uikit::css(uikit::colors::canvas)));
}

// Amounts as typed: an optional minus, digits and one decimal point.
void acceptDecimalInput(uikit::LabeledTextField* field) {
    // Works on a copy of the shared rule, so allowing a minus here leaves the other users of
    // kDigitsInputRule as they are.
    uikit::AmountInputRule rule = uikit::kDigitsInputRule;
    rule.allowNegative = true;
    uikit::applyAmountInputRule(field, rule);
}

// The overlay sizes its card when the window lays out: a dialog whose content changed asks again.
void refit(QWidget* dialog) {
    // Expects the dialog to be a direct child of its overlay, and the overlay to be a child of the
    // widget that lays it out. While a dialog is still being built without a parent there is no
    // overlay to tell, and the call does nothing.
    QWidget* overlay = dialog->parentWidget();
    // The event is posted, not sent, so the new layout is asked for after the running handler has
    // finished adding and removing widgets. Qt owns and deletes the posted event.
    if (overlay && overlay->parentWidget())
        QCoreApplication::postEvent(overlay->parentWidget(), new QEvent(QEvent::LayoutRequest));
}

// A register's amount field: the number keyboard, and amounts as typed.
uikit::LabeledTextField* amountField(uikit::Tx label, const char* name, QWidget* parent) {
    // The keyboard option is a hint for the input method. What may be typed is decided by the rule
    // set in acceptDecimalInput.
    uikit::LabeledTextField::Options options;
    options.keyboard = uikit::KeyboardType::number;
    auto* field = new uikit::LabeledTextField(label, options, parent);
    field->setObjectName(QString::fromLatin1(name));
    acceptDecimalInput(field);
    return field;
}

// A register's note: up to four lines.
uikit::LabeledTextField* noteField(uikit::Tx label, const char* name, QWidget* parent) {
    uikit::LabeledTextField::Options options;
    options.keyboard = uikit::KeyboardType::multiline;
    options.maxLines = 4;
    auto* field = new uikit::LabeledTextField(label, options, parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

// The flat "Close" that asks `dialog` to close.
QPushButton* closeButton(RegisterDialogFrame* dialog, const char* name, QWidget* parent) {
    auto* button = textButton(t::close, name, parent);
    QObject::connect(button, &QPushButton::clicked, dialog, &RegisterDialogFrame::closeRequested);
    return button;
}

// Gives the number in a typed amount, or nullopt when there is none. Empty text fails the
// conversion, so it yields nullopt and not 0, while "0" yields 0 and "-20" yields -20. Callers
// must test the result before they use it.
std::optional<double> parseAmount(const QString& text) {
    bool ok = false;
    // "1,500" as the kit's amount rule lets it be typed.
    const double value = uikit::normalizedAmountText(text.trimmed()).toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

// Names a counter the same way in the start dialog's dropdown and in the delete question. A
// counter without a number ends in "-", so the label is never just the prefix.
QString counterItemLabel(const CashCounterStatus& counter) {
    return uikit::tr2(t::counterItemPrefix) +
           (counter.counterNo ? QString::number(*counter.counterNo) : QStringLiteral("-"));
}

// Wraps a finished dialog in an overlay over context and returns that overlay. This is where
// closeRequested gets its effect, so a dialog must be opened through here, or be connected
// likewise, for its close buttons to work.
uikit::ModalOverlay* showRegisterDialog(RegisterDialogFrame* dialog, QWidget* context, int width) {
    const int windowWidth = context && context->window() ? context->window()->width() : 1200;
    // Takes the wanted width, less in a narrow window, where 16 pixels stay free on both sides,
    // but not below 300 unless less was asked for. With a width of 520, a window of 400 gives 368
    // and a window of 320 gives 300, since 288 is under the floor.
    dialog->setFixedWidth(qMin(width, qMax(300, windowWidth - 32)));
    auto* overlay = new uikit::ModalOverlay(context, dialog, true);
    overlay->setObjectName(QStringLiteral("registerDialogOverlay"));
    // The overlay is the context of the connection, so the connection ends with it and the lambda
    // cannot run on a deleted overlay.
    QObject::connect(dialog, &RegisterDialogFrame::closeRequested, overlay, [overlay] { overlay->closeOverlay(); });
    return overlay;
}

// ---- counter entry ----

CashCounterEntryDialog::CashCounterEntryDialog(std::unique_ptr<CashCounterEntryCubit> cubit,
                                               std::optional<CashCounterStatus> edited, QWidget* parent)
    : RegisterDialogFrame(parent), cubit_(this, std::move(cubit)), edited_(std::move(edited)) {
    // One dialog serves both adding and editing: a filled edited_ means an existing counter is
    // changed. The mode picks the title, the button text and the call made in submit.
    dressDialog(this, "cashCounterEntryDialog");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->addLayout(titleRow(isEditMode() ? t::updateCounter : t::addNewCounter, this, "counterEntryTitle"));
    column->addSpacing(12);
    uikit::LabeledTextField::Options options;
    options.keyboard = uikit::KeyboardType::number;
    options.required = true;
    // The field starts empty for a new counter, and also for an edited counter that has no number
    // yet.
    if (edited_ && edited_->counterNo) options.initialValue = QString::number(*edited_->counterNo);
    number_ = new uikit::LabeledTextField(t::counterNumber, options, this);
    number_->setObjectName(QStringLiteral("counterNumberField"));
    // A counter's number is whole: digits only, and any other key is refused with a word under the field.
    uikit::applyAmountInputRule(number_, uikit::kWholeNumberRule);
    // The problem text comes from counterNumberProblem, while submit reads the number with
    // parseCounterNumber. The two have to agree on what a valid number is: a text that passes the
    // first but not the second makes Save do nothing.
    number_->setValidator([](const QString& text) { return counterNumberProblem(text); });
    // Checked as it is typed and on Save, not before anything was typed.
    number_->setAutovalidate(true);
    // Submitting from the field and pressing Save take the same path, so both go through the
    // validation in submit.
    connect(number_, &uikit::LabeledTextField::submitted, this, [this] { submit(); });
    column->addWidget(number_);
    column->addSpacing(12);
    auto* save = new uikit::PrimaryButton(isEditMode() ? t::update : t::save, [this] { submit(); }, this);
    save->setObjectName(QStringLiteral("counterSave"));
    column->addWidget(save);
    // The dialog stays open after submit until the cubit reports success. With any other status
    // this handler leaves it open, and the typed number with it.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] {
        if (cubit_->state().status == CashCounterEntryStatus::success) emit closeRequested();
    });
}

CashCounterEntryDialog::~CashCounterEntryDialog() = default;

// Validates first so that the field can show its message, then parses. The second check protects
// the dereference below, and edited_ is passed as it was when the dialog opened, next to the new
// number.
void CashCounterEntryDialog::submit() {
    if (!number_->validate()) return;
    const std::optional<qint64> number = parseCounterNumber(number_->text());
    if (!number) return;
    if (edited_)
        cubit_->updateCounter(*edited_, *number);
    else
        cubit_->addCounter(*number);
}

// ---- start register ----

StartRegisterDialog::StartRegisterDialog(std::unique_ptr<StartRegisterCubit> cubit, QWidget* parent)
    : RegisterDialogFrame(parent), cubit_(this, std::move(cubit)) {
    // The counter part has a layout of its own because it is rebuilt when the state changes, while
    // the balance and note fields live as long as the dialog and keep what was typed.
    dressDialog(this, "startRegisterDialog");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    column->addLayout(titleRow(t::startRegister, this, "startRegisterTitle"));
    counterArea_ = new QVBoxLayout();
    column->addLayout(counterArea_);
    balance_ = amountField(t::openingBalance, "openingBalanceField", this);
    // Tells an empty field from an unreadable one so that each gets its own message. A zero and an
    // amount with a minus count as readable, so they pass here.
    balance_->setValidator([](const QString& text) -> uikit::ValidationResult {
        if (text.trimmed().isEmpty()) return uikit::tr2(texts::openingBalanceRequired);
        if (!parseAmount(text)) return uikit::tr2(texts::invalidOpeningAmount);
        return std::nullopt;
    });
    column->addWidget(balance_);
    note_ = noteField(t::openingNote, "openingNoteField", this);
    column->addWidget(note_);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(closeButton(this, "startRegisterClose", this));
    confirm_ = new uikit::PrimaryButton(t::startRegister, [this] { submit(); }, this);
    confirm_->setObjectName(QStringLiteral("startRegisterConfirm"));
    buttons->addWidget(confirm_, 1);
    column->addLayout(buttons);

    // shown_ is the state drawn last. render acts only on differences, so the first state is drawn
    // directly by the next two lines, and shown_ must be set before changes are followed.
    shown_ = cubit_->state();
    rebuildCounterArea(shown_);
    balance_->setText(twoDecimals(shown_.suggestedOpeningBalance));
    uikit::renderEachChange(this, cubit_.get(), shown_, &StartRegisterDialog::render);
}

// Closes the cubit in the destructor's body, which runs while the members and the child widgets
// still exist.
StartRegisterDialog::~StartRegisterDialog() { cubit_->close(); }

// Replaces the contents of the counter area with either the badge or the dropdown. At most one of
// badge_ and counterField_ is set afterwards, and submit relies on counterField_ being null when
// no dropdown is shown.
void StartRegisterDialog::rebuildCounterArea(const StartRegisterState& s) {
    // Removal is deferred because a rebuild can start from the dropdown's own chosen signal: the
    // choice goes to the cubit, the cubit's new state goes to render, and render comes here. An
    // immediate delete would destroy the field while it is still emitting.
    if (counterField_) counterField_->deleteLater();
    if (badge_) badge_->deleteLater();
    // Cleared at once, although the widgets live a little longer, so that nothing here reaches a
    // field that is about to go.
    counterField_ = nullptr;
    badge_ = nullptr;
    if (s.userHasOpenRegister) {
        badge_ = new uikit::StatusBadge(uikit::tr2(t::userHasOpenRegister), uikit::ConditionTextType::negative, false,
                                        this);
        badge_->setObjectName(QStringLiteral("openRegisterBadge"));
        counterArea_->addWidget(badge_);
        refit(this);
        return;
    }
    QStringList labels;
    // -1 stands for no choice. Counters are matched by id, so with ids a, b and c and b selected
    // the index becomes 1, and a selected counter missing from the list leaves it at -1.
    int selected = -1;
    for (size_t i = 0; i < s.availableCounters.size(); ++i) {
        labels << counterItemLabel(s.availableCounters[i]);
        if (s.selectedCounter && s.availableCounters[i].id == s.selectedCounter->id) selected = int(i);
    }
    counterField_ = new uikit::LabeledDropdownField(t::selectCounter, labels, selected, this);
    counterField_->setObjectName(QStringLiteral("registerCounterField"));
    // Asks the cubit, not the dropdown, whether a counter is selected, since startRegisterPressed
    // is not given one. The index that the dropdown passes is therefore ignored.
    counterField_->setItemValidator([this](int) -> uikit::ValidationResult {
        if (cubit_->state().selectedCounter) return std::nullopt;
        return uikit::tr2(texts::selectCounterRequired);
    });
    // The labels were added in the order of availableCounters, so the index of a label is the
    // index of its counter. The bounds check covers a choice that arrives when the cubit's list
    // has become shorter.
    connect(counterField_, &uikit::LabeledDropdownField::chosen, this, [this](int index) {
        const auto& counters = cubit_->state().availableCounters;
        if (index >= 0 && index < int(counters.size())) cubit_->selectCounter(counters[size_t(index)]);
    });
    counterArea_->addWidget(counterField_);
    refit(this);
}

// The counter area is rebuilt only when something it shows has changed. A mere change of status,
// such as loading, leaves the dropdown alone.
void StartRegisterDialog::render(const StartRegisterState& previous, const StartRegisterState& now) {
    if (previous.availableCounters != now.availableCounters || previous.selectedCounter != now.selectedCounter ||
        previous.userHasOpenRegister != now.userHasOpenRegister)
        rebuildCounterArea(now);
    // Overwrites the field only when the suggestion itself changes, so a typed amount survives
    // other state changes. A suggestion going from 0 to 1250.5 replaces whatever is there with
    // "1250.50".
    if (previous.suggestedOpeningBalance != now.suggestedOpeningBalance)
        balance_->setText(twoDecimals(now.suggestedOpeningBalance));
    // Blocks a second press while the first start is still running.
    confirm_->setEnabled(now.status != StartRegisterStatus::loading);
    // Emits on the step into success and not for later states that are still success, so the
    // overlay is asked to close once.
    if (previous.status != StartRegisterStatus::success && now.status == StartRegisterStatus::success)
        emit closeRequested();
}

// Checks both fields, then hands the trimmed note and the amount to the cubit. The selected
// counter is not passed because the cubit already holds it from selectCounter.
void StartRegisterDialog::submit() {
    bool valid = balance_->validate();
    // validate() stands before && valid on purpose: in the other order a wrong balance would skip
    // the dropdown's check, and the user would see one message at a time. Without a dropdown the
    // balance alone decides.
    if (counterField_) valid = counterField_->validate() && valid;
    if (!valid) return;
    const std::optional<double> amount = parseAmount(balance_->text());
    if (!amount) return;
    cubit_->startRegisterPressed(note_->text().trimmed(), *amount);
}

// ---- current register ----

CurrentRegisterDialog::CurrentRegisterDialog(std::unique_ptr<CurrentRegisterCubit> cubit, CashCounterStatus counter,
                                             DayClosingPrint print, QWidget* parent)
    : RegisterDialogFrame(parent), cubit_(this, std::move(cubit)), counter_(std::move(counter)), print_(std::move(print)) {
    // Shows the running totals of a counter's register and closes it with a counted amount. The
    // body has two views whose order matters: index 0 waits for a register, index 1 holds the
    // totals and the form, and render switches between them by number.
    dressDialog(this, "currentRegisterDialog");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    column->addLayout(titleRow(t::currentRegister, this, "currentRegisterTitle"));
    body_ = new QStackedLayout();
    column->addLayout(body_);

    // Without a register: the progress indicator and "Close".
    auto* waiting = new QWidget(this);
    auto* waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), waiting));
    waitingColumn->addWidget(closeButton(this, "currentRegisterWaitingClose", waiting));
    body_->addWidget(waiting);

    auto* content = new QWidget(this);
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(12);
    totalsHost_ = new QFrame(content);
    totalsHost_->setObjectName(QStringLiteral("registerTotalsTable"));
    totalsHost_->setStyleSheet(QStringLiteral("QFrame#registerTotalsTable { border: 1px solid %1; }")
                                   .arg(uikit::css(uikit::colors::cardBorder)));
    totalsRows_ = new QVBoxLayout(totalsHost_);
    totalsRows_->setContentsMargins(0, 0, 0, 0);
    totalsRows_->setSpacing(0);
    contentColumn->addWidget(totalsHost_);
    physical_ = amountField(t::physicalClosingBalance, "physicalClosingField", content);
    contentColumn->addWidget(physical_);
    note_ = noteField(t::closingNote, "closingNoteField", content);
    contentColumn->addWidget(note_);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(closeButton(this, "currentRegisterClose", content));
    closeRegister_ = new uikit::PrimaryButton(t::closeRegister, [this] { pressClose(false); }, content);
    closeRegister_->setObjectName(QStringLiteral("closeRegisterButton"));
    buttons->addWidget(closeRegister_, 1);
    // The second button exists only when a print function was given. Otherwise closeAndPrint_ is
    // not created, which is why render tests it before use.
    if (print_) {
        closeAndPrint_ = new uikit::PrimaryButton(t::closeRegisterPrintSummary, [this] { pressClose(true); }, content);
        closeAndPrint_->setObjectName(QStringLiteral("closeRegisterPrintButton"));
        buttons->addWidget(closeAndPrint_, 1);
    }
    contentColumn->addLayout(buttons);
    body_->addWidget(content);

    // Draws the first state against a made-up previous one. The totals table is still empty, so
    // its rows are built whatever the totals are. As the made-up status is failure, a cubit that
    // starts out in failure raises no toast here.
    render(CurrentRegisterState{.status = CurrentRegisterStatus::failure}, cubit_->state());
    shown_ = cubit_->state();
    uikit::renderEachChange(this, cubit_.get(), shown_, &CurrentRegisterDialog::render);
}

// Closes the cubit in the destructor's body, while the widgets that render draws on still exist.
CurrentRegisterDialog::~CurrentRegisterDialog() { cubit_->close(); }

// Draws one state change: view, buttons, totals, suggested amount, then the effects of a new
// status. The suggestion goes by an empty field only, so a suggested 1250.50 stays when the totals
// move on to 1300, and a field the user has cleared is filled again at the next change.
void CurrentRegisterDialog::render(const CurrentRegisterState& previous, const CurrentRegisterState& now) {
    body_->setCurrentIndex(now.cashRegister ? 1 : 0);
    closeRegister_->setEnabled(now.status != CurrentRegisterStatus::loading);
    if (closeAndPrint_) closeAndPrint_->setEnabled(now.status != CurrentRegisterStatus::loading);
    // Rows are rebuilt as a whole when a total differs. The count test makes the first call build
    // them even if the totals equal the defaults.
    if (previous.totals != now.totals || !totalsRows_->count()) {
        // takeAt hands over the layout item, which must be deleted here, but deleting an item does
        // not delete its widget. The row widget is therefore released separately, and its labels
        // go with it as children.
        while (QLayoutItem* item = totalsRows_->takeAt(0)) {
            if (QWidget* w = item->widget()) w->deleteLater();
            delete item;
        }
        // name has three uses: the row's object name, the selector that keeps the bottom border
        // off the labels inside, and, with "Value" added, the name of the amount label. It must
        // differ from row to row.
        const auto addRow = [this](const QString& sn, const QString& label, const QString& amount, bool bold,
                                   const QString& name) {
            auto* row = new QWidget(totalsHost_);
            row->setObjectName(name);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(10, 6, 10, 6);
            // Bold marks the header and the rows for the net payment and the calculated closing
            // amount.
            const int weight = bold ? 700 : 400;
            auto* snLabel = textLabel(sn, row, 0, weight);
            // The fixed width lines up the second column in all rows, also where the first cell is
            // empty.
            snLabel->setFixedWidth(36);
            line->addWidget(snLabel);
            line->addWidget(textLabel(label, row, 0, weight), 1);
            auto* value = textLabel(amount, row, 0, weight);
            value->setObjectName(name + QStringLiteral("Value"));
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            line->addWidget(value);
            row->setStyleSheet(QStringLiteral("QWidget#%1 { border-bottom: 1px solid %2; }")
                                   .arg(name, uikit::css(uikit::colors::cardBorder)));
            totalsRows_->addWidget(row);
        };
        const RegisterTotals& x = now.totals;
        addRow(uikit::tr2(t::sn), uikit::tr2(t::paymentMethod), uikit::tr2(t::totalPrice), true,
               QStringLiteral("totalsHeader"));
        // Payment methods are numbered from 1 both on screen and in their names, so the method at
        // index 1 shows 2 and is called totalsMethod2. The rows after them carry no number.
        for (size_t i = 0; i < x.paymentMethodTotals.size(); ++i)
            addRow(uikit::formatCountOnScreen(i + 1), x.paymentMethodTotals[i].name, taka(x.paymentMethodTotals[i].amount), false,
                   QStringLiteral("totalsMethod%1").arg(i + 1));
        addRow({}, uikit::tr2(t::changeReturned), taka(x.changeReturned), false, QStringLiteral("totalsChange"));
        addRow({}, uikit::tr2(t::salesReturn), taka(x.salesReturnTotal), false, QStringLiteral("totalsSalesReturn"));
        addRow({}, uikit::tr2(t::cashIn), taka(x.cashInTotal), false, QStringLiteral("totalsCashIn"));
        addRow({}, uikit::tr2(t::cashOut), taka(x.cashOutTotal), false, QStringLiteral("totalsCashOut"));
        addRow({}, uikit::tr2(t::netPaymentTotal), taka(x.netPaymentTotal), true, QStringLiteral("totalsNetPayment"));
        addRow({}, uikit::tr2(t::openingBalance), taka(x.openingBalance), false, QStringLiteral("totalsOpening"));
        addRow({}, uikit::tr2(t::calculatedClosingAmount), taka(x.calculatedClosingAmount), true,
               QStringLiteral("totalsCalculatedClosing"));
        refit(this);
    }
    // The counted amount is suggested while the field is empty; a typed text stays.
    if (now.cashRegister && physical_->text().isEmpty())
        physical_->setText(twoDecimals(now.totals.calculatedClosingAmount));
    // Toasts and closing hang on a change of status. New totals under the same status do not show
    // the failure again or print twice.
    if (previous.status != now.status) {
        if (now.status == CurrentRegisterStatus::failure)
            uikit::showStatusToast(this, now.message, std::nullopt, uikit::ScaffoldStatus::error);
        if (now.status == CurrentRegisterStatus::closed) {
            // The totals of the closing moment, before the stream resets them. The dialog lies
            // over the window, so it goes before the print page opens under it.
            if (printAsked_ && print_ && now.cashRegister) print_(counter_, *now.cashRegister, now.totals);
            emit closeRequested();
        }
    }
}

// Both close buttons end here. With an empty or unreadable amount nothing is sent, and the dialog
// stays as it is.
void CurrentRegisterDialog::pressClose(bool print) {
    const std::optional<double> counted = parseAmount(physical_->text());
    if (!counted || physical_->text().trimmed().isEmpty()) return;
    // Set before the cubit is called, because render reads it when the closed status arrives. Each
    // press sets it anew, so a plain close after a failed close with print does not print.
    printAsked_ = print;
    cubit_->closeRegisterPressed(note_->text().trimmed(), *counted);
}

// ---- register details ----

RegisterDetailsSection::RegisterDetailsSection(const QString& title, const std::vector<Row>& rows, QWidget* parent)
    : QFrame(parent) {
    // A bordered block with a bold title and one line per row. The id selector keeps the border
    // off the labels, which are QFrames too.
    setObjectName(QStringLiteral("registerDetailsSection"));
    setStyleSheet(QStringLiteral("QFrame#registerDetailsSection { border: 1px solid %1; border-radius: 8px; }")
                      .arg(uikit::css(uikit::colors::cardBorder)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->addWidget(textLabel(title, this, 12, 600));
    // The texts are copied into labels, so the rows need not outlive the constructor. r.name goes
    // to the value label, which lets a single figure be found by name.
    for (const Row& r : rows) {
        auto* line = new QHBoxLayout();
        line->addWidget(textLabel(r.label, this), 1);
        auto* value = textLabel(r.value, this, 0, 700);
        value->setObjectName(r.name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(value);
        column->addLayout(line);
    }
}

RegisterDetailsDialog::RegisterDetailsDialog(CashRegisterRepository& registers, QString businessId,
                                             CashRegisterReportRow row, QWidget* parent)
    : RegisterDialogFrame(parent), row_(std::move(row)) {
    // Opens on the progress view at index 0. Index 1 stays empty until the first totals arrive and
    // show fills it, so the current index also tells whether the figures have been drawn.
    dressDialog(this, "registerDetailsDialog");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    column->addLayout(titleRow(t::registerDetails, this, "registerDetailsTitle"));
    body_ = new QStackedLayout();
    body_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));
    auto* sections = new QWidget(this);
    sections_ = new QVBoxLayout(sections);
    sections_->setContentsMargins(0, 0, 0, 0);
    body_->addWidget(sections);
    column->addLayout(body_);
    auto* close = new uikit::PrimaryButton(t::close, [this] { emit closeRequested(); }, this);
    close->setObjectName(QStringLiteral("registerDetailsClose"));
    column->addWidget(close);
    // The first value only; later changes are not followed.
    watch_ = registers.watchRegisterTotals(
        businessId, row_.openingUserId, row_.openAt, row_.openingBalance, row_.closeAt,
        [this](const RegisterTotals& totals) {
            // Totals that come in before the cancel below has run are dropped here. show appends
            // its sections without clearing old ones, so a second call would list everything
            // twice.
            if (body_->currentIndex() == 1) return;
            show(totals);
            // Cancelling is put off to the event loop because this callback may run while
            // watchRegisterTotals is still on its way to returning, before watch_ has been
            // assigned. The dialog is the context, so the call is dropped if the dialog is gone by
            // then.
            QMetaObject::invokeMethod(this, [this] { watch_.cancel(); }, Qt::QueuedConnection);
        });
}

// Fills the three sections from the report row, the totals and the figures that
// registerDetailsFigures derives from both, then turns to the filled view.
void RegisterDetailsDialog::show(const RegisterTotals& totals) {
    const RegisterDetailsFigures f = registerDetailsFigures(row_, totals);
    const QLocale locale = uikit::currentLocale();
    // These five rows are present for every register. One that is still open has no closing time
    // and shows "-" there.
    std::vector<RegisterDetailsSection::Row> info{
        {uikit::tr2(t::status), uikit::tr2(f.isOpen ? t::open : t::closed), QStringLiteral("detailsStatus")},
        {uikit::tr2(t::openingTime), uikit::formatEpochMillisAsDate(locale, row_.openAt),
         QStringLiteral("detailsOpeningTime")},
        {uikit::tr2(t::closingTime),
         row_.closeAt ? uikit::formatEpochMillisAsDate(locale, *row_.closeAt) : QStringLiteral("-"),
         QStringLiteral("detailsClosingTime")},
        {uikit::tr2(t::openingBalance), taka(row_.openingBalance), QStringLiteral("detailsOpeningBalance")},
        {uikit::tr2(t::calculatedClosingAmount), taka(f.calculatedClosingAmount),
         QStringLiteral("detailsCalculatedClosing")}};
    // From here on a row is added only when its value exists, so a missing counted amount,
    // difference or note leaves no empty line.
    if (f.physicalClosingBalance)
        info.push_back({uikit::tr2(t::physicalClosingBalance), taka(*f.physicalClosingBalance),
                        QStringLiteral("detailsPhysicalClosing")});
    if (f.difference)
        info.push_back({uikit::tr2(t::difference), taka(*f.difference), QStringLiteral("detailsDifference")});
    if (f.openingNote) info.push_back({uikit::tr2(t::openingNote), *f.openingNote, QStringLiteral("detailsOpeningNote")});
    if (f.closingNote) info.push_back({uikit::tr2(t::closingNote), *f.closingNote, QStringLiteral("detailsClosingNote")});
    sections_->addWidget(new RegisterDetailsSection(uikit::tr2(t::registerInformation), info, this));
    sections_->addWidget(new RegisterDetailsSection(
        uikit::tr2(t::salesSummary),
        {{uikit::tr2(t::totalNetSales), taka(totals.totalNetSales), QStringLiteral("detailsNetSales")},
         {uikit::tr2(t::totalOrders), locale.toString(totals.totalOrders), QStringLiteral("detailsOrders")},
         {uikit::tr2(t::averageBillValue), taka(f.averageBillValue), QStringLiteral("detailsAverageBill")},
         {uikit::tr2(t::salesReturn), taka(totals.salesReturnTotal), QStringLiteral("detailsSalesReturn")}},
        this));
    // Payment methods come first and are named from 1, so the first is detailsMethod1. The change,
    // cash in, cash out and net rows follow even when there are no methods.
    std::vector<RegisterDetailsSection::Row> payments;
    for (size_t i = 0; i < totals.paymentMethodTotals.size(); ++i)
        payments.push_back({totals.paymentMethodTotals[i].name, taka(totals.paymentMethodTotals[i].amount),
                            QStringLiteral("detailsMethod%1").arg(i + 1)});
    payments.push_back({uikit::tr2(t::changeReturned), taka(totals.changeReturned), QStringLiteral("detailsChange")});
    payments.push_back({uikit::tr2(t::cashIn), taka(totals.cashInTotal), QStringLiteral("detailsCashIn")});
    payments.push_back({uikit::tr2(t::cashOut), taka(totals.cashOutTotal), QStringLiteral("detailsCashOut")});
    payments.push_back(
        {uikit::tr2(t::netPaymentTotal), taka(totals.netPaymentTotal), QStringLiteral("detailsNetPayment")});
    sections_->addWidget(new RegisterDetailsSection(uikit::tr2(t::paymentDetails), payments, this));
    body_->setCurrentIndex(1);
    // The card was sized around the progress view, so it has to be measured again now that the
    // sections are in place.
    refit(this);
}

// ---- counter list ----

CashCounterListScreen::CashCounterListScreen(CashCounterListCubit& cubit, core::MenuPermission permission,
                                             CashRegisterServices services, QWidget* parent)
    : QWidget(parent),
      cubit_(cubit),
      permission_(std::move(permission)),
      services_(std::move(services)),
      items_(std::make_shared<const std::vector<CashCounterStatus>>()) {
    // The cubit is held by reference and must outlive the screen's use of it. items_ starts as an
    // empty list, not null, so the row actions can read its size before a first state with
    // counters has come.
    setObjectName(QStringLiteral("cashCounterListScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(t::cashCounters);
    // Without the write right the header has neither Add nor Start. The rows handle the right
    // differently: they keep Start and answer with the refusal.
    if (permission_.isWrite) {
        options.onAdd = [this] { openEntryDialog(std::nullopt); };
        auto* start = new uikit::PrimaryButton(t::startRegister, [this] { openStartRegisterDialog(std::nullopt); });
        start->setObjectName(QStringLiteral("headerStartRegister"));
        start->setIcon(uikit::kitIcon(uikit::KitIcon::payments, uikit::colors::onPrimary, 18));
        options.trailing = start;
    }
    header_ = new uikit::PageHeaderBar(options, this);
    column->addWidget(header_);
    column->addSpacing(12);
    auto* host = new QWidget(this);
    QStringList titles;
    for (const uikit::Tx& title : {t::sn, t::counterNumber, t::user, t::status, t::action}) titles << uikit::tr2(title);
    table_ = new uikit::FlexTable(titles, host);
    table_->setObjectName(QStringLiteral("cashCounterTable"));
    table_->setFlexes({1, 4, 5, 3, 4});
    table_->enableKeyboardNavigation();
    // Builds the actions of a row when the table asks for them; 4 is the index of the action
    // column in the titles above.
    table_->setRowActions(4, [this](int row) {
        // The row number refers to the table's rows, while items_ is replaced with each loaded
        // state, so the index is checked before use.
        if (row < 0 || row >= int(items_->size())) return std::vector<uikit::RowActionItem>{};
        // A copy, not a reference: the action lambdas may run after items_ has been replaced and
        // the old list freed.
        const CashCounterStatus counter = (*items_)[size_t(row)];
        const auto refuse = [this] { core::permissionGuardOf(this).showPermissionRequired(); };
        uikit::RowActions a;
        // The edit and delete handlers are set without asking for the write or delete right. The
        // rights and refuse are passed along to rowActionItems.
        a.onEdit = [this, counter] { openEntryDialog(counter); };
        // Without the delete right every row shows Delete, which answers with the refusal.
        if (!counter.hasOpenRegister || !permission_.isDelete)
            a.onDelete = [this, counter] {
                // The delete runs from the dialog's callback, on the counter copied when the
                // actions were built, even if the list has changed in the meantime.
                uikit::showDeleteDialogFor(counterItemLabel(counter), std::nullopt,
                                           [this, counter] { cubit_.deleteCounter(counter); }, this);
            };
        std::vector<uikit::RowActionItem> items = uikit::rowActionItems(
            {permission_.isRead, permission_.isWrite, permission_.isDelete, permission_.isPrint}, false, a, refuse);
        // One more action follows the usual ones: a counter with an open register offers to view
        // it, any other offers to start one.
        if (counter.hasOpenRegister)
            items.push_back({uikit::tr2(t::viewCurrentRegister), uikit::KitIcon::eye, uikit::colors::primary,
                             [this, counter] { openCurrentRegisterDialog(counter); }});
        else
            items.push_back({uikit::tr2(t::startRegister), uikit::KitIcon::doubleArrow, uikit::colors::successGreen,
                             [this, counter, refuse] {
                                 // This item is appended by hand after rowActionItems has run, so
                                 // it has to check the write right itself.
                                 if (!permission_.isWrite) return refuse();
                                 openStartRegisterDialog(counter);
                             }});
        return items;
    });
    // render picks a view by position, so the order must stay: 0 progress, 1 table, 2 empty list.
    body_ = new QStackedLayout(host);
    body_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), host));
    body_->addWidget(table_);
    body_->addWidget(new uikit::EmptyRecordsView(false, std::nullopt, host));
    column->addWidget(host, 1);
    // Compared with a default state, a message already present in the first state still gets its
    // toast. shown_ is set after this call and before changes are followed.
    render(CashCounterListState{}, cubit_.state());
    shown_ = cubit_.state();
    uikit::renderEachChange(this, &cubit_, shown_, &CashCounterListScreen::render);
}

// Draws a state: message, badge, the matching view, then the rows. The badge is set before the
// early return, so it follows the counter count during loading too.
void CashCounterListScreen::render(const CashCounterListState& previous, const CashCounterListState& now) {
    // A toast appears when a message follows an empty one. While the message stays, further states
    // do not repeat it, and a message that directly replaces another shows no toast, so the cubit
    // has to clear it in between.
    if (previous.message.isEmpty() && !now.message.isEmpty())
        uikit::showStatusToast(this, now.message, std::nullopt,
                               now.status == CashCounterListStatus::failure ? uikit::ScaffoldStatus::error
                                                                            : uikit::ScaffoldStatus::success);
    header_->setBadgeValue(double(now.counters.size()));
    // Leaves early, so items_ and the table's source keep the last loaded rows behind the progress
    // view.
    if (now.status == CashCounterListStatus::loading || now.status == CashCounterListStatus::initial)
        return body_->setCurrentIndex(0);
    body_->setCurrentIndex(now.counters.empty() ? 2 : 1);
    // The cells below and the row actions read this same list, so a row number means the same
    // counter in both. A new list is made instead of changing the old one, which keeps a source
    // that still holds the old pointer consistent.
    items_ = std::make_shared<const std::vector<CashCounterStatus>>(now.counters);
    table_->setSource(uikit::tableRowSource(
        items_,
        [](const CashCounterStatus& c, int row, int column) {
            // The numbers match the order of the titles, and row 0 shows 1. The action column, 4,
            // falls to the default and gets an empty cell, as its content comes from
            // setRowActions.
            switch (column) {
                case 0: return TableCell{uikit::formatCountOnScreen(row + 1)};
                case 1: return TableCell{c.counterNo ? QString::number(*c.counterNo) : QStringLiteral("-")};
                case 2: return TableCell{c.currentUserName.value_or(QStringLiteral("-"))};
                case 3:
                    return TableCell{uikit::tr2(c.hasOpenRegister ? t::open : t::closed),
                                     c.hasOpenRegister ? uikit::ConditionTextType::positive
                                                       : uikit::ConditionTextType::neutral};
                default: return TableCell{};
            }
        },
        // Two open registers of one counter (a synced race) list it twice, by two openers.
        [](const CashCounterStatus& c) { return c.id + u'|' + c.currentUserName.value_or(QString()); }));
}

// nullopt adds a counter, a filled value edits that one. The services' counters pointer is
// dereferenced here, so it must be set before the screen can open this dialog.
void CashCounterListScreen::openEntryDialog(const std::optional<CashCounterStatus>& edited) {
    auto* dialog = new CashCounterEntryDialog(
        std::make_unique<CashCounterEntryCubit>(*services_.counters, services_.userId, services_.businessId), edited);
    showRegisterDialog(dialog, this, 420);
    // Comes after showRegisterDialog, when the field already sits inside the overlay, so the
    // number can be typed at once.
    dialog->numberField()->setFocus();
}

// The header passes nullopt and leaves the choice of counter to the dialog, while a row passes its
// own counter. The write right goes to the cubit as well, beside the check made before a row gets
// here.
void CashCounterListScreen::openStartRegisterDialog(const std::optional<CashCounterStatus>& counter) {
    auto* dialog = new StartRegisterDialog(std::make_unique<StartRegisterCubit>(
        *services_.counters, *services_.registers, services_.userId, services_.businessId, permission_.isWrite,
        counter));
    showRegisterDialog(dialog, this, 460);
}

// The cubit looks for the register by the counter's id. The counter itself goes to the dialog,
// which needs it for printing, and an empty print function leaves the dialog without its print
// button.
void CashCounterListScreen::openCurrentRegisterDialog(const CashCounterStatus& counter) {
    auto* dialog = new CurrentRegisterDialog(std::make_unique<CurrentRegisterCubit>(
                                                 *services_.registers, services_.businessId, counter.id,
                                                 services_.userId),
                                             counter, services_.printDayClosingSummary);
    showRegisterDialog(dialog, this, 520);
}

CashCounterListPage::CashCounterListPage(std::unique_ptr<CashCounterListCubit> cubit, core::MenuPermission permission,
                                         CashRegisterServices services, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)) {
    setObjectName(QStringLiteral("cashCounterListPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The page owns the cubit and lends it to the screen by reference, so cubit_ has to be set up
    // before the screen is made.
    screen_ = new CashCounterListScreen(*cubit_, std::move(permission), std::move(services), this);
    column->addWidget(screen_);
}

// Closes the cubit while the screen, a child widget, still exists: Qt deletes the children later,
// in the base class destructor.
CashCounterListPage::~CashCounterListPage() { cubit_->close(); }

}  // namespace cash
