/*
 * Builds the three pay mode screens: the searchable list, the form that adds or edits one, and the
 * details page with its ledger. Each page owns a cubit, sends user input to it and redraws in
 * render() when its state changes. The list and entry pages also keep the last drawn state in
 * shown_, and compare it with the new one to show a toast, refill the table or close the form just
 * once per change. That comparison has to come before shown_ is overwritten.
 */
#include "settings/ui/pay_mode_pages.h"

#include "core/navigation/permission_guard.h"
#include "uikit/amount_input_field.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/status_alert.h"
#include "uikit/status_views.h"
#include "uikit/record_rows.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "settings/ui/pay_mode_pages_texts.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>

namespace settings {

using uikit::ConditionTextType;
using uikit::OptionKey;
using uikit::TableCell;
using uikit::Tx;
using uikit::txSame;

namespace {
// The kind menu shows the pay-mode kinds by their option labels.
OptionKey payModeKindOption(PayModeKind kind) {
    // Cash leaves the switch and shares the final return, which also covers a value outside the
    // listed kinds.
    switch (kind) {
        case PayModeKind::bank:
            return OptionKey::bank;
        case PayModeKind::mobileBanking:
            return OptionKey::mobileBanking;
        case PayModeKind::cash:
            break;
    }
    return OptionKey::cash;
}
// Inverse of payModeKindOption() for the three menu choices; any other key counts as cash.
PayModeKind payModeKindOfOption(OptionKey key) {
    if (key == OptionKey::bank) return PayModeKind::bank;
    if (key == OptionKey::mobileBanking) return PayModeKind::mobileBanking;
    return PayModeKind::cash;
}

const QColor kNegativeRed = uikit::colors::alertRed;

// Fixed at two decimals without digit grouping: 1234.5 becomes 1234.50 before its digits are
// adapted to the screen.
QString two(double value) { return uikit::inScreenDigits(QString::number(value, 'f', 2)); }

QStringList namesOf(const std::vector<PayMode>& list) {
    QStringList names;
    for (const PayMode& p : list) names << p.name;
    return names;
}

void showPermissionRequired(QWidget* context) { core::permissionGuardOf(context).showPermissionRequired(); }

QString trimmed(const uikit::LabeledTextField* field) { return field->text().trimmed(); }

// Runs `onFocusOut` whenever the watched widget loses the focus.
class FocusOutWatcher : public QObject {
public:
    FocusOutWatcher(std::function<void()> onFocusOut, QObject* parent)
        : QObject(parent),
          onFocusOut_(std::move(onFocusOut)) {}
    // Only listens: the base call returns false, so the watched widget still gets the event and
    // handles its focus loss as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut && onFocusOut_) onFocusOut_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onFocusOut_;
};

}  // namespace

// An entry with inAmount 250 and outAmount 0 gives "250.00", in the neutral tone for an opening
// entry and the positive one otherwise. If both are 0 and the transaction is an inflow, its amount
// is shown as unpaid, such as "Due (250.00)". Everything else, including an entry with both
// amounts set, leaves the cell empty.
LedgerAmountCell ledgerInCell(const PayModeLedgerEntry& e) {
    if (e.inAmount != 0 && e.outAmount == 0)
        return {two(e.inAmount), e.isOpening ? ConditionTextType::neutral : ConditionTextType::positive};
    if (e.inAmount == 0 && e.outAmount == 0 && isPayModeInflow(e.transaction))
        return {QStringLiteral("Due (") + two(e.amount) + QStringLiteral(")"), ConditionTextType::negative};
    return {};
}

// Mirrors ledgerInCell() for money going out, but has no opening case: a paid amount and a due one
// both get the negative tone. An entry with both amounts at 0 that is neither inflow nor outflow
// is blank in both columns.
LedgerAmountCell ledgerOutCell(const PayModeLedgerEntry& e) {
    if (e.outAmount != 0 && e.inAmount == 0) return {two(e.outAmount), ConditionTextType::negative};
    if (e.inAmount == 0 && e.outAmount == 0 && isPayModeOutflow(e.transaction))
        return {QStringLiteral("Due (") + two(e.amount) + QStringLiteral(")"), ConditionTextType::negative};
    return {};
}

// ---- List --------------------------------------------------------------------------------

PayModeListPage::PayModeListPage(std::unique_ptr<PayModeListCubit> cubit, core::MenuPermission permission,
                                 Actions actions, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      permission_(std::move(permission)),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("payModeListPage"));
    // render() switches this stack by index, so the order of adding counts: 0 is the body with
    // header, table and empty views, 1 is the loading view.
    stack_ = new QStackedLayout(this);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(kPayModesTitle);
    options.searchHint = kSearchPayMode;
    options.onSearchChanged = [this](const QString& text) { cubit_->searchPayModes(text); };
    options.onAdd = [this] {
        if (actions_.openEntry) actions_.openEntry(std::nullopt, namesOf(cubit_->state().payModes));
    };
    header_ = new uikit::PageHeaderBar(options, body);
    column->addWidget(header_);
    table_ = new uikit::FlexTable(uikit::tr2All({kSn, kName, kBalance, kAction}), body);
    table_->setFlexes({1, 4, 3, 3});
    table_->enableKeyboardNavigation();
    // The row actions are drawn by the table: read from the shown rows when a row is drawn or pressed.
    table_->setRowActions(3, [this](int row) { return rowActions(row); });
    column->addWidget(table_, 1);
    empty_ = new uikit::EmptyRecordsView(false, std::nullopt, body);
    column->addWidget(empty_, 1);
    emptySearching_ = new uikit::EmptyRecordsView(true, std::nullopt, body);
    column->addWidget(emptySearching_, 1);
    stack_->addWidget(body);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

void PayModeListPage::refuse() { showPermissionRequired(this); }

// Builds the actions of one row from the state as it is now; a row outside the shown list has
// none. The view action holds a copy of the pay mode, while edit and delete hold the row number
// and go through editRow() and deleteRow(), which check range and permission again.
std::vector<uikit::RowActionItem> PayModeListPage::rowActions(int row) {
    const auto& shown = cubit_->state().shown();
    if (row < 0 || row >= int(shown.size())) return {};
    const PayMode& p = shown[size_t(row)];
    uikit::RowActionMenu::Actions a;
    a.onView = [this, p] {
        if (actions_.openDetails) actions_.openDetails(p);
    };
    // Global pay modes get no edit or delete callback and can only be viewed.
    if (!p.isGlobal) {
        a.onEdit = [this, row] { editRow(row); };
        a.onDelete = [this, row] { deleteRow(row); };
    }
    const uikit::RowPermissions rights{permission_.isRead, permission_.isWrite, permission_.isDelete,
                                       permission_.isPrint};
    return uikit::rowActionItems(rights, false, a, [this] { refuse(); });
}

// The range check comes first, so a row that is no longer shown does nothing at all, while an
// existing row without the write permission brings up the refusal message.
void PayModeListPage::editRow(int row) {
    const auto& shown = cubit_->state().shown();
    if (row < 0 || row >= int(shown.size())) return;
    if (!permission_.isWrite) return refuse();
    if (actions_.openEntry) actions_.openEntry(shown[row], namesOf(shown));
}

void PayModeListPage::deleteRow(int row) {
    const auto& shown = cubit_->state().shown();
    if (row < 0 || row >= int(shown.size())) return;
    if (!permission_.isDelete) return refuse();
    // A copy, not a reference: the confirmation can come after the state has been replaced, and it
    // must still remove the pay mode named in the question.
    const PayMode payMode = shown[row];
    uikit::showConfirmationDialog({uikit::tr2(kDelete) + QStringLiteral(" ") + payMode.name + QStringLiteral("?"),
                                   [this, payMode] { cubit_->removePayMode(payMode); }},
                                  this);
}

void PayModeListPage::render() {
    const PayModeListState& s = cubit_->state();
    stack_->setCurrentIndex(s.status == PayModeListStatus::loading ? 1 : 0);
    // The toast appears only on the step into failure. Further state changes while the status
    // stays at failure do not repeat it.
    if (s.status == PayModeListStatus::failure && shown_.status != PayModeListStatus::failure && !s.message.isEmpty())
        uikit::showStatusToast(this, s.message, std::nullopt, uikit::ScaffoldStatus::error);
    // The first pass has to go on even when the list is empty: it may equal the untouched shown_,
    // and the choice between the table and the empty views would then never be made. The search
    // flag counts too, because it decides which empty view is shown although the rows are equally
    // empty.
    const bool rowsChanged = firstRender_ || s.shown() != shown_.shown() || s.isSearching != shown_.isSearching;
    firstRender_ = false;
    shown_ = s;
    // A change of status alone stops here, so the table is not refilled.
    if (!rowsChanged) return;
    header_->setBadgeValue(double(s.shown().size()));
    const int rows = uikit::setRecordRows(
        *table_, s.shown(),
        [](const PayMode& p, int row, int column) {
            switch (column) {
                case 0:
                    return TableCell{uikit::formatCountOnScreen(row + 1)};
                case 1: {
                    QString name = shownPayModeName(p);
                    // At most one detail follows the name, and the account number wins over the
                    // phone. A missing value and an empty one are treated alike, so neither leaves
                    // a bare caption behind.
                    if (!p.bankAccountNo.value_or(QString()).isEmpty())
                        name += QStringLiteral("   A/C : ") + *p.bankAccountNo;
                    else if (!p.bankPhone.value_or(QString()).isEmpty())
                        name += QStringLiteral("   Mobile No : ") + *p.bankPhone;
                    return TableCell{name, std::nullopt, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, 500};
                }
                case 2: {
                    // An absent balance is shown as zero; only a balance below zero turns red.
                    const double balance = p.balance.value_or(0.0);
                    return TableCell{QStringLiteral(" ") + uikit::formatTakaAmount(balance, uikit::currentLocale()),
                                     std::nullopt, Qt::AlignCenter, balance < 0 ? kNegativeRed : uikit::colors::primary,
                                     500};
                }
                // The action column ends up here: the table draws it from rowActions(), so its
                // cell stays empty.
                default:
                    return TableCell{};
            }
        });
    const bool none = rows == 0;
    // Exactly one of the three widgets is visible: the table when there are rows, otherwise the
    // empty view that fits whether a search is running.
    table_->setVisible(!none);
    empty_->setVisible(none && !s.isSearching);
    emptySearching_->setVisible(none && s.isSearching);
}

// ---- Entry -------------------------------------------------------------------------------

PayModeEntryPage::PayModeEntryPage(std::unique_ptr<PayModeEntryCubit> cubit, std::optional<PayMode> edited,
                                   QStringList names, bool openingBalanceAllowed, std::function<void()> close,
                                   QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      edited_(std::move(edited)),
      names_(std::move(names)),
      close_(std::move(close)) {
    setObjectName(QStringLiteral("payModeEntryPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    // The window's bar above the page has the back arrow and shows this page's title.
    setWindowTitle(uikit::tr2(kAddPayMode));
    uikit::onLanguageChanged(this, [this] { setWindowTitle(uikit::tr2(kAddPayMode)); });

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("payModeEntryCard"));
    card->setStyleSheet(QStringLiteral("#payModeEntryCard { background: white; border-radius: 12px; }"));
    auto* form = new QVBoxLayout(card);
    auto* kindRow = new QHBoxLayout;
    auto* caption = new QLabel(card);
    uikit::bindText(caption, kSelectKind);
    kindRow->addWidget(caption);
    // A choice only updates the kind in the cubit. render() then shows the fields that belong to
    // it and sets the menu to the state's kind.
    kindMenu_ = new uikit::ChoiceFilterMenu(
        {OptionKey::cash, OptionKey::bank, OptionKey::mobileBanking}, payModeKindOption(cubit_->state().kind),
        [this](OptionKey kind) { cubit_->setPayModeKind(payModeKindOfOption(kind)); }, card);
    kindMenu_->setObjectName(QStringLiteral("payModeKindMenu"));
    kindRow->addWidget(kindMenu_);
    kindRow->addStretch(1);
    form->addLayout(kindRow);

    using Options = uikit::LabeledTextField::Options;
    auto field = [card](Tx label, uikit::KeyboardType keyboard, const char* objectName) {
        auto* f = new uikit::LabeledTextField(label, Options{.keyboard = keyboard}, card);
        f->setObjectName(QString::fromLatin1(objectName));
        return f;
    };
    name_ = field(kPayModeName, uikit::KeyboardType::name, "payModeName");
    shortName_ = field(kBankShortName, uikit::KeyboardType::name, "payModeBankShortName");
    accountName_ = field(kBankAccountName, uikit::KeyboardType::name, "payModeBankAccountName");
    accountNo_ = field(kBankAccountNumber, uikit::KeyboardType::number, "payModeBankAccountNo");
    // An account number is a name in digits, longer than any amount.
    uikit::AmountInputRule accountDigits = uikit::kWholeNumberRule;
    accountDigits.maxWholeDigits = 0;
    uikit::applyAmountInputRule(accountNo_, accountDigits);
    phone_ = field(kMobileNumber, uikit::KeyboardType::phone, "payModePhone");
    address_ = field(kAddress, uikit::KeyboardType::text, "payModeAddress");
    amount_ = field(kAmount, uikit::KeyboardType::number, "payModeAmount");
    date_ =
        new uikit::LabeledTextField(kDate, Options{.keyboard = uikit::KeyboardType::dateTime, .readOnly = true}, card);
    date_->setObjectName(QStringLiteral("payModeDate"));

    const std::optional<QString> editedName = edited_ ? std::optional<QString>(edited_->name) : std::nullopt;
    // The kind is read when the check runs, so it follows a later change in the menu. editRow()
    // hands over names that include the edited pay mode's own, so that name goes along to tell it
    // apart from the others.
    name_->setValidator([this, editedName](const QString& text) {
        return payModeNameValidator(text, cubit_->state().kind, names_, editedName);
    });
    shortName_->setValidator([](const QString& t) { return payModeRequiredValidator(t, kBankShortNameRequired); });
    accountName_->setValidator([](const QString& t) { return payModeRequiredValidator(t, kAccountNameRequired); });
    accountNo_->setValidator([](const QString& t) { return payModeRequiredValidator(t, kAccountNumberRequired); });
    phone_->setValidator([this](const QString& t) { return payModePhoneValidator(t, cubit_->state().kind); });
    uikit::applyAmountInputRule(amount_, {.decimals = amountDecimals_, .latinDigits = true});
    // Normalised in the same way as in formInput(), so the text that is checked is the text that
    // is sent.
    amount_->setValidator(
        [](const QString& t) { return uikit::amountRequiredPositiveValidator(uikit::normalizedAmountText(t)); });
    date_->setValidator([](const QString& t) { return payModeDateValidator(t); });

    // Enter in a filled field of the bank chain moves on to the next one.
    const std::vector<uikit::LabeledTextField*> chain{shortName_, accountName_, accountNo_, phone_, address_};
    // The loop stops one short of the end, as the address has no field after it. An empty field
    // keeps the focus.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        uikit::LabeledTextField* next = chain[i + 1];
        connect(chain[i], &uikit::LabeledTextField::submitted, this, [next](const QString& text) {
            if (!text.isEmpty() && next->lineEdit()) next->lineEdit()->setFocus();
        });
    }
    // The field is read-only, so its text comes from the picker. The picker opens on the date
    // already in the field; text that does not parse, or a date after today, makes it open on
    // today instead. Closing it without a day leaves the text alone. formInput() reads the text
    // back with parseDdMmYyyy(), so the pattern used here has to stay readable for that parser.
    date_->setOnTap([this] {
        const QDate today = QDate::currentDate();
        std::optional<QDate> initial;
        try {
            const QDate typed = uikit::parseDdMmYyyy(uikit::currentLocale(), date_->text()).date();
            if (typed <= today) initial = typed;
        } catch (const uikit::FormatException&) {}
        uikit::pickDate(
            this, initial.value_or(today),
            [this](std::optional<QDate> day) {
                if (day)
                    date_->setText(uikit::formatDateWithPattern(QDateTime(*day, QTime(0, 0)),
                                                                uikit::dateTypePattern(uikit::DateType::simpleDate)));
            },
            uikit::kPickerFirstDate, today);
    });

    grid_ = new QGridLayout;
    form->addLayout(grid_);
    // Needs the grid and all six fields to exist already; later calls come from resizeEvent().
    layoutFields();
    // When an opening balance is not allowed, the switch gets an empty callback and so cannot
    // change the state, and the amount field is disabled below.
    opening_ = new uikit::LabeledSwitchRow(
        kOpeningBalance, cubit_->state().hasOpeningBalance,
        openingBalanceAllowed ? std::function<void(bool)>([this](bool on) { cubit_->setHasOpeningBalance(on); })
                              : std::function<void(bool)>(),
        card);
    opening_->setObjectName(QStringLiteral("payModeOpeningSwitch"));
    form->addWidget(opening_);
    auto* openingRow = new QHBoxLayout;
    openingRow->addWidget(amount_);
    openingRow->addWidget(date_);
    form->addLayout(openingRow);
    amount_->setEnabled(openingBalanceAllowed);
    // Taps alternate between selecting the whole amount and placing the caret; typing starts over.
    auto selectNext = std::make_shared<bool>(true);
    // The flag is shared by the tap, typing and focus handlers, which all outlive the constructor;
    // hence the shared pointer. Two taps in a row select everything and then place the caret, and
    // the third selects again.
    amount_->setOnTap([this, selectNext] {
        if (*selectNext && amount_->lineEdit()) amount_->lineEdit()->selectAll();
        *selectNext = !*selectNext;
    });
    connect(amount_, &uikit::LabeledTextField::textChanged, this, [selectNext] { *selectNext = true; });
    // The first tap after the field got the focus back selects all again.
    if (amount_->lineEdit())
        amount_->lineEdit()->installEventFilter(new FocusOutWatcher([selectNext] { *selectNext = true; }, amount_));

    saveButton_ = new uikit::PrimaryButton(
        edited_ ? kUpdate : kSave, [this] { save(); }, card);
    saveButton_->setObjectName(QStringLiteral("payModeSave"));
    form->addWidget(saveButton_);
    progress_ = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), card);
    form->addWidget(progress_);
    form->addStretch(1);
    column->addWidget(card, 1);

    // Runs before the state signal is connected and before the first render(), which then hides
    // the filled fields that do not belong to the kind.
    if (edited_) {
        name_->setText(edited_->name);
        shortName_->setText(edited_->bankShortName.value_or(QString()));
        accountName_->setText(edited_->bankAccountName.value_or(QString()));
        accountNo_->setText(edited_->bankAccountNo.value_or(QString()));
        phone_->setText(edited_->bankPhone.value_or(QString()));
        address_->setText(edited_->bankAddress.value_or(QString()));
        // Grouping commas are dropped, so a balance displayed as 12,500 is put in the field as
        // 12500. Without a stored opening balance the field stays empty.
        if (edited_->openingBalance)
            amount_->setText(uikit::formatNumberForDisplay(*edited_->openingBalance).remove(u','));
    }
    // Taking over the status keeps the first render() from seeing a success that is already in the
    // state as a new one and closing the page at once. Clearing the message has the opposite aim:
    // one that is already waiting still gets its toast.
    shown_ = cubit_->state();
    shown_.message.clear();
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

void PayModeEntryPage::layoutFields() {
    // One column on small and medium windows, two on wide ones.
    const int columns = uikit::layoutTypeForWidth(width()) == uikit::LayoutType::desktop ? 2 : 1;
    // Resizing calls this often; the grid is touched only when the number of columns changes.
    if (columns == gridColumns_) return;
    gridColumns_ = columns;
    const std::vector<uikit::LabeledTextField*> fields{name_, shortName_, accountName_, accountNo_, phone_, address_};
    // Fields are taken out first, so that none keeps its old cell as well. Removal from a layout
    // does not delete a widget or change its parent.
    for (uikit::LabeledTextField* f : fields) grid_->removeWidget(f);
    // Fills row by row: with two columns the account number, index 3, lands in row 1, column 1;
    // with one column it lands in row 3. Hidden fields keep their cells.
    for (size_t i = 0; i < fields.size(); ++i) grid_->addWidget(fields[i], int(i) / columns, int(i) % columns);
}

void PayModeEntryPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutFields();
}

// Call this when the allowed decimals differ from the initial ones. The number is also stored,
// because formInput() passes it on with the amount.
void PayModeEntryPage::setAmountDecimals(int decimals) {
    amountDecimals_ = decimals;
    // A line edit does not own its validator, so the replaced one would otherwise stay until its
    // parent goes. Deferred deletion keeps it alive while the new rule takes its place.
    if (const QValidator* previous = amount_->lineEdit()->validator()) const_cast<QValidator*>(previous)->deleteLater();
    uikit::applyAmountInputRule(amount_, {.decimals = decimals, .latinDigits = true});
}

// Collects the form as it stands, without checking it; save() validates first. Fields hidden for
// the current kind are included with whatever text they still hold.
PayModeFormInput PayModeEntryPage::formInput() const {
    // The values are matched by position, so their order must follow the members of
    // PayModeFormInput. The nullopt is the opening balance date, filled in below.
    PayModeFormInput input{trimmed(name_),
                           trimmed(shortName_),
                           trimmed(accountName_),
                           trimmed(accountNo_),
                           trimmed(phone_),
                           trimmed(address_),
                           uikit::normalizedAmountText(amount_->text()),
                           std::nullopt,
                           amountDecimals_};
    // An empty or unreadable date leaves openingBalanceDate unset; otherwise it is stored as
    // milliseconds since the epoch.
    if (!date_->text().isEmpty()) {
        try {
            input.openingBalanceDate = uikit::parseDdMmYyyy(uikit::currentLocale(), date_->text()).toMSecsSinceEpoch();
        } catch (const uikit::FormatException&) {}
    }
    return input;
}

// True means that the input was handed to the cubit, not that it was stored. The outcome arrives
// later as a state change, and render() reports it and closes the page on success.
bool PayModeEntryPage::save() {
    bool valid = true;
    for (uikit::LabeledTextField* f : {name_, shortName_, accountName_, accountNo_, phone_, address_, amount_, date_}) {
        // A hidden field must not block saving, and loses any error left from when it was visible.
        // isVisibleTo() asks only about the field within this page, so the answer is right even
        // while the page itself is not on screen.
        if (!f->isVisibleTo(this)) {
            f->clearError();
            continue;
        }
        // validate() stands on the left so that it runs for every visible field and each one shows
        // its own message. The other way round, the first failure would cut off the checks after
        // it.
        valid = f->validate() && valid;
    }
    if (!valid) return false;
    if (edited_)
        cubit_->editPayMode(*edited_, formInput());
    else
        cubit_->addPayMode(formInput());
    return true;
}

void PayModeEntryPage::render() {
    const PayModeEntryState& s = cubit_->state();
    const bool bank = s.kind == PayModeKind::bank;
    const bool wallet = s.kind == PayModeKind::mobileBanking;
    kindMenu_->setCurrent(payModeKindOption(s.kind));
    name_->setLabel(bank ? kBankName : kPayModeName);
    name_->setRequired(!bank);
    shortName_->setVisible(bank);
    accountName_->setVisible(bank);
    accountNo_->setVisible(bank);
    // The phone is the one detail field that bank and mobile banking share; cash shows none of
    // them.
    phone_->setVisible(bank || wallet);
    address_->setVisible(bank);
    opening_->setValue(s.hasOpeningBalance);
    amount_->setVisible(s.hasOpeningBalance);
    date_->setVisible(s.hasOpeningBalance);
    const bool loading = s.status == PayModeEntryStatus::loading;
    saveButton_->setVisible(!loading);
    progress_->setVisible(loading);
    // A message counts as new only if the last drawn state had none, so later changes that still
    // carry it do not show the toast again.
    const bool newMessage = shown_.message.isEmpty() && !s.message.isEmpty();
    const bool succeeded = s.status == PayModeEntryStatus::success && shown_.status != PayModeEntryStatus::success;
    // Stored before the toast and the close callback, so that a render() set off by either of them
    // already compares with the current state.
    shown_ = s;
    if (newMessage)
        // The kind picks the colour, the same on every screen.
        uikit::showStatusToast(
            this, s.message, std::nullopt,
            s.status == PayModeEntryStatus::failure ? uikit::ScaffoldStatus::error : uikit::ScaffoldStatus::success);
    // Comes last because the callback may take the page away; nothing after it may touch the page.
    if (succeeded && close_) close_();
}

// ---- Details -----------------------------------------------------------------------------

PayModeDetailsPage::PayModeDetailsPage(std::unique_ptr<PayModeDetailsCubit> cubit, uikit::DateType dateType,
                                       QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      dateType_(dateType) {
    setObjectName(QStringLiteral("payModeDetailsPage"));
    const PayMode& p = cubit_->payMode();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    // The window's bar above the page has the back arrow and shows this page's title.
    auto title = [this] { setWindowTitle(shownPayModeName(cubit_->payMode()) + uikit::tr2(kDetailsSuffix)); };
    title();
    uikit::onLanguageChanged(this, title);

    // These two flags fix the summary's columns, and render() has to push its cells under the same
    // conditions and in the same order. With an account there are five columns, with only a phone
    // three, and with neither just name and balance.
    const bool hasAccount = !p.bankAccountNo.value_or(QString()).isEmpty();
    const bool hasPhone = !p.bankPhone.value_or(QString()).isEmpty();
    QStringList summaryTitles{uikit::tr2(kName)};
    if (hasAccount)
        summaryTitles << uikit::tr2(kBankShortName) << uikit::tr2(kAccountNumber) << uikit::tr2(kMobileNumberEn);
    else if (hasPhone)
        summaryTitles << uikit::tr2(kMobileNumberEn);
    summaryTitles << uikit::tr2(kBalance);
    summary_ = new uikit::FlexTable(summaryTitles, this);
    summary_->setObjectName(QStringLiteral("payModeSummary"));
    summary_->setWidthRule(uikit::FlexTable::WidthRule::fitOrScroll);
    summary_->setMaximumHeight(110);
    column->addWidget(summary_);

    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(kTransactionsActivity);
    options.searchHint = kSearchParties;
    // Each header callback changes one of range, kind and search text and takes the other two from
    // the current state, so the filters add up instead of resetting one another.
    options.onSearchChanged = [this](const QString& text) {
        cubit_->loadPayModeLedger(cubit_->state().range, cubit_->state().kindFilter, text);
    };
    options.showDateFilter = true;
    options.dateChoices = {OptionKey::today, OptionKey::last7Days, OptionKey::last15Days, OptionKey::thisMonth,
                           OptionKey::custom};
    options.dateCallbacks.onPreset = [this](const uikit::DateRange& range) {
        cubit_->loadPayModeLedger(range, cubit_->state().kindFilter, cubit_->state().searchText);
    };
    options.dateCallbacks.onCustom = [this](const uikit::DateRange& range) {
        // The end of a custom range is moved to the end of its day, so that entries made during
        // the last chosen day are included.
        cubit_->loadPayModeLedger({range.from, uikit::endOfDay(range.to)}, cubit_->state().kindFilter,
                                  cubit_->state().searchText);
    };
    options.choiceFilter = payModeLedgerKinds();
    options.choiceCurrent = cubit_->state().kindFilter;
    options.onChoice = [this](OptionKey kind) {
        cubit_->loadPayModeLedger(cubit_->state().range, kind, cubit_->state().searchText);
    };
    header_ = new uikit::PageHeaderBar(options, this);
    column->addWidget(header_);

    auto* holder = new QWidget(this);
    // Stack order used by render(): 0 ledger, 1 loading, 2 empty, 3 failure text.
    stack_ = new QStackedLayout(holder);
    ledger_ = new uikit::FlexTable(
        uikit::tr2All({kSn, kDateColumn, kCustomerName, kTransactionType, kInAmount, kOutAmount, kBalance}), holder);
    ledger_->setObjectName(QStringLiteral("payModeLedger"));
    ledger_->setFlexes({1, 3, 4, 4, 3, 3, 4});
    ledger_->enableKeyboardNavigation();
    stack_->addWidget(ledger_);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), holder));
    empty_ = new uikit::EmptyRecordsView(false, std::nullopt, holder);
    stack_->addWidget(empty_);
    failure_ = new QLabel(holder);
    failure_->setObjectName(QStringLiteral("payModeLedgerFailure"));
    failure_->setAlignment(Qt::AlignCenter);
    failure_->setWordWrap(true);
    stack_->addWidget(failure_);
    column->addWidget(holder, 1);

    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

// Refreshes the summary and the header for every status, then picks one view of the stack. The
// checks run in the order loading, failure, empty, and the ledger is filled only when none of them
// applies.
void PayModeDetailsPage::render() {
    const PayModeDetailsState& s = cubit_->state();
    const PayMode& p = cubit_->payMode();
    const bool hasAccount = !p.bankAccountNo.value_or(QString()).isEmpty();
    const bool hasPhone = !p.bankPhone.value_or(QString()).isEmpty();
    std::vector<TableCell> summaryCells{TableCell{shownPayModeName(p), std::nullopt, Qt::AlignCenter, std::nullopt, 500}};
    if (hasAccount) {
        summaryCells.push_back({p.bankShortName.value_or(QString())});
        summaryCells.push_back({p.bankAccountNo.value_or(QString())});
        summaryCells.push_back({p.bankPhone.value_or(QString())});
    } else if (hasPhone) {
        summaryCells.push_back({p.bankPhone.value_or(QString())});
    }
    summaryCells.push_back(TableCell{two(s.balance), std::nullopt, Qt::AlignCenter, std::nullopt, 500});
    // The table asks for cells after render() has returned, so the source owns a copy of them. A
    // column beyond the last cell comes out blank.
    summary_->setSource(uikit::TableRowSource{1, [summaryCells](int, int column) {
                                                  return column < int(summaryCells.size()) ? summaryCells[column]
                                                                                           : TableCell{};
                                              }});
    // Sets the header's filters from the state, so they show what the ledger was loaded with. The
    // choice filter is checked because the header may have none.
    header_->setRange(s.range);
    if (header_->choiceFilter()) header_->choiceFilter()->setCurrent(s.kindFilter);

    // A shared snapshot of the shown entries: the table's row source keeps it, so rows can still
    // be drawn after the cubit has moved on to another state.
    auto items = std::make_shared<const std::vector<PayModeLedgerEntry>>(s.shown());
    header_->setBadgeValue(double(items->size()));
    if (s.status == PayModeDetailsStatus::loading) {
        stack_->setCurrentIndex(1);
        return;
    }
    if (s.status == PayModeDetailsStatus::failure) {
        failure_->setText(s.message);
        stack_->setCurrentIndex(3);
        return;
    }
    if (items->empty()) {
        stack_->setCurrentIndex(2);
        return;
    }
    // Copied to a local so that the row callback does not have to capture the page.
    const uikit::DateType dateType = dateType_;
    ledger_->setSource(uikit::tableRowSource(items, [dateType](const PayModeLedgerEntry& e, int row, int column) {
        // Only cells with text get a tone; an empty amount stays a plain blank cell.
        auto badge = [](const LedgerAmountCell& c) {
            return c.text.isEmpty() ? TableCell{} : TableCell{c.text, c.tone};
        };
        switch (column) {
            case 0:
                return TableCell{uikit::formatCountOnScreen(row + 1)};
            case 1:
                // A missing date and a stored 0 both give a blank cell, as 0 would otherwise be
                // shown as a day around 1 January 1970.
                return TableCell{e.date && *e.date != 0
                                     ? uikit::formatEpochMillisAsDate(uikit::currentLocale(), *e.date, dateType)
                                     : QString()};
            case 2:
                return TableCell{e.partyName};
            case 3:
                return TableCell{e.transaction};
            case 4:
                return badge(ledgerInCell(e));
            case 5:
                return badge(ledgerOutCell(e));
            case 6:
                return TableCell{two(e.balance)};
            default:
                return TableCell{};
        }
    }));
    // Keyboard navigation is told the row count separately, so it has to be updated together with
    // the source.
    ledger_->navigation().setRowCount(int(items->size()));
    stack_->setCurrentIndex(0);
}

}  // namespace settings
