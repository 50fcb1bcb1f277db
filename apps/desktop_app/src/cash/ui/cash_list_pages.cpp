/*
 * Builds the list and details screens for cash movements, fund transfers and owner cash over their
 * cubits. A list screen reads its cubit's state in render(), which updates the header or card,
 * picks a page of the stacked body and refreshes the table. Clicks travel the other way, either
 * into the cubit or out through OpenRoute with the record and permission as extras. In the stacked
 * body, page 0 is loading, 1 the table and 2 the empty message. The record's direction, in or out,
 * selects titles, colours and object names.
 */
#include "cash/ui/cash_list_pages.h"

#include "books/data/transaction_type.h"
#include "cash/state/cash_state_texts.h"
#include "cash/ui/cash_ui_texts.h"

#include "core/attachments/ui/attachment_preview_dialog.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/form_views.h"
#include "uikit/headers.h"
#include "uikit/number_format.h"
#include "uikit/record_rows.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/record_tables.h"
#include "uikit/selectable_line.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QCheckBox>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace cash {

namespace t = ui_texts;
using uikit::TableCell;

namespace {

QString dateText(qint64 ms) { return uikit::formatDateWithPattern(uikit::epochMillisToDateTime(ms)); }
// Uses the locale's short time format, so the same instant reads differently in different
// languages.
QString timeText(qint64 ms) {
    return uikit::currentLocale().toString(uikit::epochMillisToDateTime(ms).time(), QLocale::ShortFormat);
}
QString shortNote(const std::optional<QString>& note) {
    const QString text = uikit::textOrNA(note);
    return text.size() > 50 ? text.left(50) + QStringLiteral("...") : text;
}
QString taka(double amount) { return uikit::formatTakaAmount(amount, uikit::currentLocale()); }

// A preset loads its range; a custom range loads with its picked last day counted whole.
uikit::DateScopeCallbacks periodLoader(std::function<void(const uikit::DateRange&)> load) {
    uikit::DateScopeCallbacks callbacks;
    // Copied rather than moved, because the custom callback on the next step captures load as
    // well.
    callbacks.onPreset = load;
    // Only the end of the range is stretched, to the end of its day. Without that, records made
    // later on the last picked day could fall outside the range.
    callbacks.onCustom = [load](const uikit::DateRange& r) { load({r.from, uikit::endOfDay(r.to)}); };
    return callbacks;
}

// The general form, taking plain callbacks. The template overload further down adapts a cubit's
// member functions to it.
uikit::PeriodSummaryCard* filterCard(QWidget* parent, const QString& title, bool filterOn,
                                     std::function<void(bool)> onToggle,
                                     std::function<void(const uikit::DateRange&)> load) {
    uikit::PeriodSummaryCard::Options options;
    options.title = title;
    options.hasRangeFilter = true;
    options.dateWiseFilterOn = filterOn;
    options.onDateWiseToggle = std::move(onToggle);
    options.callbacks = periodLoader(std::move(load));
    return new uikit::PeriodSummaryCard(options, parent);
}

// A record's picture under its details, when it has one; only previewed here.
void addPicture(QVBoxLayout* inner, const QString& path, QWidget* card) {
    // An empty path means the record has no picture, and then nothing is added to the card.
    if (path.isEmpty()) return;
    auto* preview = core::attachmentPreviewAction(card, path);
    inner->addWidget(preview);
}

// Opens `route` when the page's menu allows writing; says that it does not otherwise.
void openToWrite(QWidget* page, const core::MenuPermission& permission, const OpenRoute& open, const QString& route,
                 const core::RouteExtras& extras) {
    // The cast to void drops the toast's result, so that the refusal can leave this void function
    // in one statement.
    if (!permission.isWrite) return void(uikit::showWarningToast(page, uikit::tr2(texts::noEditAccess)));
    // An empty std::function throws when called, so a page built without an opener ignores the
    // click instead.
    if (open) open(route, extras);
}

// A row's View of an owner cash record: its details.
void viewOwnerCash(const OpenRoute& open, const OwnerCashEntry& entry, bool in, const core::MenuPermission& permission) {
    // Viewing is not tied to write permission; the permission is only passed along in the extras.
    if (open) open(QStringLiteral("owner_cash_in_out_details"), ownerCashDetailsExtras(entry, in, permission));
}

// The same card over a state object: the check box sets the filter and reloads the state's period.
template <typename Cubit>
uikit::PeriodSummaryCard* filterCard(QWidget* parent, const QString& title, Cubit* cubit, bool filterOn,
                                     void (Cubit::*setFilter)(bool),
                                     void (Cubit::*load)(const uikit::DateRange&)) {
    // The five arguments select the callback overload above, not this template again. Both lambdas
    // keep the cubit as a raw pointer, so it has to stay alive for as long as the card can call
    // them. The toggle sets the filter before loading, so that the load already runs under the new
    // setting, and it reuses the range held in the state.
    return filterCard(
        parent, title, filterOn,
        [cubit, setFilter, load](bool on) {
            (cubit->*setFilter)(on);
            (cubit->*load)(cubit->state().dateRange);
        },
        [cubit, load](const uikit::DateRange& r) { (cubit->*load)(r); });
}

// The card's check box, its tip, the period and the total, as the state holds them.
void showFilterCard(uikit::PeriodSummaryCard* card, bool filterOn, const uikit::DateRange& range, double total) {
    card->setDateWiseFilterOn(filterOn);
    // The tip names what a click would do, not the present setting: while the filter is on it
    // offers to disable it.
    card->checkBox()->setToolTip(uikit::tr2(filterOn ? t::disableFilter : t::enableFilter));
    card->setRange(range);
    card->setAmount(total);
}

// A list screen's column: the header or card on top, then the host of its stacked body, which
// takes the rest of the height.
QWidget* listColumn(QWidget* page, QWidget* top) {
    // Given the page as parent, the layout installs itself on it, so a page must not have another
    // layout when it calls this.
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(top);
    column->addSpacing(12);
    auto* host = new QWidget(page);
    // The stretch of 1 is what gives the host the spare height, since the top widget is added with
    // none.
    column->addWidget(host, 1);
    return host;
}

}  // namespace

core::RouteExtras ownerCashDetailsExtras(const OwnerCashEntry& entry, bool isCashIn,
                                         const core::MenuPermission& permission) {
    // The entry is copied into a shared record together with its direction, so the details screen
    // does not depend on the list's rows staying as they are. OwnerCashInOutDetailsPage reads the
    // direction back from the record, which is why no separate flag is sent.
    return core::RouteExtras::map(
        {{QStringLiteral("entry"), core::Ref<OwnerCashRecord>(std::make_shared<const OwnerCashRecord>(
                                       ownerCashRecord(entry, isCashIn)))},
         {QStringLiteral("permission"), permission}});
}

// ---------------------------------------------------------------- cash in / cash out

CashMovementListBody::CashMovementListBody(std::unique_ptr<CashMovementCubit> cubit, OpenRoute open, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      open_(std::move(open)),
      items_(std::make_shared<const std::vector<books::VoucherTransaction>>()) {
    // One class serves both directions. The cubit decides which, and the choice sets the object
    // names, the title and the column widths.
    const bool in = cubit_->moneyIn();
    setObjectName(in ? QStringLiteral("cashInListBody") : QStringLiteral("cashOutListBody"));
    card_ = filterCard(this, uikit::tr2(in ? t::cashIn : t::cashOut), cubit_.get(), cubit_->state().isDateWiseFilter,
                       &CashMovementCubit::setDateWiseFilter, &CashMovementCubit::load);
    QWidget* host = listColumn(this, card_);
    // The seven headings and the seven widths must stay in step. The two width lists differ in one
    // place: the note column gets 4 for cash out and 3 for cash in.
    table_ = uikit::recordTable(
        in ? "cashInTable" : "cashOutTable", {t::sn, t::transactions, t::date, t::time, t::amount, t::note, t::action},
        in ? std::vector<int>{1, 4, 3, 3, 4, 3, 2} : std::vector<int>{1, 4, 3, 3, 4, 4, 2}, host);
    // Column 6 is the action column, counted from 0. It has to move along with the headings if a
    // column is added or removed.
    uikit::setRecordRowActions(table_, 6, items_, [this](const books::VoucherTransaction& t) {
        uikit::RowActions a;
        // No route is opened here. The cubit is asked to read the voucher first, and render()
        // opens the details once the state carries the result.
        a.onView = [this, t] { cubit_->openDetails(t); };
        return a;
    });
    body_ = uikit::loadingTableEmptyStack(host, table_, new uikit::EmptyRecordsView(false, std::nullopt, host));
    body_->setCurrentIndex(2);
    // Connected before the first render, so a state change from here on is drawn. The call after
    // it shows what the cubit already holds.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

// The cubit is closed in the destructor's body, while the members are still alive; they are
// destroyed only after it ends.
CashMovementListBody::~CashMovementListBody() { cubit_->close(); }

void CashMovementListBody::render() {
    // Taken by value, so the later steps work on one unchanging state even if opening a route
    // leads to another state change.
    const CashMovementState s = cubit_->state();
    showFilterCard(card_, s.isDateWiseFilter, s.dateRange, s.total());
    // Opens once per rise of openDetails, when the voucher was read.
    const bool rose = !shown_.openDetails && s.openDetails && s.selectedTransaction && s.selectedEntry.has_value();
    // Must be worked out before shown_ is overwritten, as must the rise above. The test for empty
    // items_ lets the first render fill the table even when the two transaction lists compare
    // equal.
    const bool rowsChanged = s.transactions != shown_.transactions || items_->empty();
    // Stored before the route is opened. If that call leads back into render(), openDetails no
    // longer counts as a rise and the details do not open twice.
    shown_ = s;
    if (rose && open_) {
        // The route depends on the selected voucher and the openers. An empty one means there is
        // no screen to open for it, and the click ends here.
        const QString route = s.detailsRoute(cubit_->openers());
        if (!route.isEmpty())
            open_(route, core::RouteExtras::map({{QStringLiteral("entry"), s.selectedEntry},
                                                 {QStringLiteral("permission"), s.permission}}));
    }
    // This screen switches only between the table and the empty message; it does not show the
    // loading page.
    body_->setCurrentIndex(s.transactions.empty() ? 2 : 1);
    // A change that leaves the transactions alone, such as a toggled filter or opened details,
    // stops here. With 20 rows already shown and the same 20 in the state, the table is not
    // refilled.
    if (!rowsChanged) return;
    const bool in = cubit_->moneyIn();
    uikit::showRecords(
        table_, items_, s.transactions,
        [in](const books::VoucherTransaction& v, int row, int column) {
            switch (column) {
                // Row numbers start at 1 on screen while row starts at 0.
                case 0:
                    return TableCell{uikit::formatCountOnScreen(row + 1)};
                case 1:
                    return TableCell{uikit::textOrNA(
                        v.transactionType ? std::optional(books::shownTransactionTypeName(v.transactionType->name))
                                          : std::nullopt)};
                case 2:
                    return TableCell{dateText(v.transactionDate)};
                case 3:
                    return TableCell{timeText(v.transactionDate)};
                case 4:
                    // A voucher with no cash value is shown as an amount of 0. The direction is
                    // carried by the cell's text type; the number itself is not negated.
                    return TableCell{taka(v.cash.value_or(0.0)),
                                     in ? uikit::ConditionTextType::positive : uikit::ConditionTextType::negative};
                case 5:
                    return TableCell{shortNote(v.note)};
                // Column 6 lands here and stays without text, because its buttons come from the
                // row actions set in the constructor.
                default:
                    return TableCell{};
            }
        },
        [](const books::VoucherTransaction& v) { return v.id; });
}

// ---------------------------------------------------------------- fund transfers

FundTransferListPage::FundTransferListPage(std::unique_ptr<FundTransferListCubit> cubit,
                                           core::MenuPermission permission, OpenRoute open, QWidget* parent)
    : CashRecordListPage(std::move(cubit), std::move(permission), std::move(open), parent) {
    setObjectName(QStringLiteral("fundTransferListPage"));
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(t::totalFundTransfer);
    options.showDateFilter = true;
    // Without its choices the chip's menu would open empty: a click on it would show nothing.
    options.dateChoices = uikit::option_lists::pastDateRanges;
    options.dateCallbacks = periodLoader([this](const uikit::DateRange& r) { cubit_->loadFundTransfers(r); });
    options.onAdd = [this] {
        // Without write permission or an opener, a click on Add does nothing and shows no message.
        if (!permission_.isWrite || !open_) return;
        open_(QStringLiteral("fund_transfer_entry"),
              core::RouteExtras::map({{QStringLiteral("permission"), permission_}}));
    };
    header_ = new uikit::PageHeaderBar(options, this);
    QWidget* host = listColumn(this, header_);
    // Seven headings, seven widths, and the action column again at index 6, as the row actions
    // below expect.
    table_ = uikit::recordTable("fundTransferTable", {t::sn, t::from, t::to, t::date, t::amount, t::note, t::action},
                                {1, 4, 4, 3, 3, 4, 3}, host);
    uikit::setRecordRowActions(table_, 6, items_, [this](const FundTransfer& transfer) {
        // The transfer is copied once, and View and Edit share that copy, so both keep working on
        // it whatever happens to the list afterwards.
        const core::Ref<FundTransfer> ref = std::make_shared<const FundTransfer>(transfer);
        uikit::RowActions a;
        a.onView = [this, ref] {
            if (open_) open_(QStringLiteral("fund_transfer_details"), core::RouteExtras::map({{QStringLiteral("entry"), ref}}));
        };
        a.onEdit = [this, ref] {
            // Add opens this same route with the permission alone; here the transfer goes along as
            // the entry to edit.
            openToWrite(this, permission_, open_, QStringLiteral("fund_transfer_entry"),
                        core::RouteExtras::map({{QStringLiteral("entry"), ref}, {QStringLiteral("permission"), permission_}}));
        };
        // The transfer is captured by value because the dialog still needs it after the click has
        // been handled.
        a.onDelete = [this, transfer] {
            if (!permission_.isDelete) return void(uikit::showWarningToast(this, uikit::tr2(texts::noDeleteAccess)));
            // The click only asks. The cubit's delete is handed to the dialog as a callback,
            // together with the transfer it applies to.
            uikit::showDeleteDialog(uikit::DeleteConfirmationDialog<FundTransfer>{
                                        transfer, uikit::tr2(t::fundTransferItem), std::nullopt,
                                        [this](const FundTransfer& f) { cubit_->deleteTransfer(f); }},
                                    this);
        };
        return a;
    });
    // header_ and table_ are set before this point because render() writes to both of them.
    followState(host, new uikit::EmptyRecordsView(false, std::nullopt, host));
    // The title's count is written in the language's digits.
    connect(&uikit::LanguageController::instance(), &uikit::LanguageController::languageChanged, this,
            [this] { render(); });
}

void FundTransferListPage::render() {
    const FundTransferListState& s = cubit_->state();
    // The count is added to the title text, so the whole title is rebuilt on each render, in the
    // current language.
    header_->titleLabel()->setText(uikit::tr2(t::totalFundTransfer) + uikit::formatCountOnScreen(s.transfers.size()));
    header_->setRange(s.dateRange);
    // The loading page appears only while there is nothing to show. A reload over existing rows
    // keeps them in view until the new state arrives.
    if (s.status == FundTransferListStatus::loading && s.transfers.empty()) return body_->setCurrentIndex(0);
    body_->setCurrentIndex(s.transfers.empty() ? 2 : 1);
    uikit::showRecords(table_, items_, s.transfers,
        [](const FundTransfer& f, int row, int column) {
            switch (column) {
                case 0: return TableCell{uikit::formatCountOnScreen(row + 1)};
                // A transfer without a pay mode on this side gives an empty cell.
                case 1: return TableCell{f.fromPayMode ? f.fromPayMode->name : QString()};
                case 2: return TableCell{f.toPayMode ? f.toPayMode->name : QString()};
                case 3: return TableCell{uikit::formatEpochMillisAsDate(uikit::currentLocale(), f.date)};
                case 4: return TableCell{taka(f.amount)};
                // simplified() trims the note and turns each run of white space, line breaks
                // included, into one space. A note of two lines therefore stays on one line in its
                // row.
                case 5: return TableCell{f.note.simplified()};
                default: return TableCell{};
            }
        },
        [](const FundTransfer& f) { return f.id; });
}

namespace {
// Gives the name alone, or the name with the account number on a second line. A missing mode gives
// an empty text, and an account number that is present but empty is treated like a missing one.
QString payModeCell(const std::optional<settings::PayMode>& m) {
    if (!m) return {};
    QString text = m->name;
    if (m->bankAccountNo && !m->bankAccountNo->isEmpty())
        text += QStringLiteral("\n") + uikit::tr2(t::accountNo) + *m->bankAccountNo;
    return text;
}
}  // namespace

// The page is laid out once from the cubit's transfer. Later state changes touch only the
// creator's name.
FundTransferDetailsPage::FundTransferDetailsPage(std::unique_ptr<FundTransferDetailsCubit> cubit,
                                                 QString attachmentPath, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)) {
    setObjectName(QStringLiteral("fundTransferDetailsPage"));
    const FundTransfer& f = cubit_->transfer();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    auto* title = new QHBoxLayout();
    title->addWidget(uikit::selectableLine(uikit::tr2(t::fundTransferDetails), this, 18, 600));
    title->addStretch(1);
    // This is the current date at the time the page is built; the transfer's own date stands in
    // the table.
    title->addWidget(
        uikit::selectableLine(uikit::formatDateByType(uikit::currentLocale(), uikit::nowDateTime()), this));
    column->addLayout(title);
    auto* card = new uikit::AccentCard(this);
    auto* inner = card->contentLayout();
    inner->setContentsMargins(16, 16, 16, 16);
    auto* table = new uikit::FlexTable(uikit::tr2All({t::from, t::to, t::date, t::amount}), card);
    table->setObjectName(QStringLiteral("fundTransferDetailsTable"));
    table->setWidthRule(uikit::FlexTable::WidthRule::fitOrScroll);
    table->setFlexes({3, 3, 2, 2});
    // The table reads its rows from a shared vector, so the single transfer is wrapped in a vector
    // of one. The source holds its own copy of it.
    const auto one = std::make_shared<const std::vector<FundTransfer>>(std::vector<FundTransfer>{f});
    table->setSource(uikit::tableRowSource(one, [](const FundTransfer& x, int, int c) {
        switch (c) {
            case 0: return TableCell{payModeCell(x.fromPayMode)};
            case 1: return TableCell{payModeCell(x.toPayMode)};
            case 2: return TableCell{uikit::formatEpochMillisAsDate(uikit::currentLocale(), x.date)};
            // The amount is column 3, the last of the four, and is reached through default.
            default: return TableCell{taka(x.amount)};
        }
    }));
    table->setFixedHeight(120);
    inner->addWidget(table);
    inner->addWidget(uikit::selectableLine(uikit::tr2(t::note) + QStringLiteral(": ") + uikit::textOrNA(f.note), card));
    // Filled with the name the state holds now, which the connection at the end replaces when the
    // state changes.
    auto* creator = uikit::selectableLine(uikit::tr2(t::transferBy) + cubit_->state().creatorName, card);
    creator->setObjectName(QStringLiteral("transferBy"));
    inner->addWidget(creator);
    addPicture(inner, attachmentPath, card);
    column->addWidget(card);
    column->addStretch(1);
    // The page is the context object, so the connection ends with the page and the captured label
    // is not used after that.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this, creator] {
        creator->setText(uikit::tr2(t::transferBy) + cubit_->state().creatorName);
    });
}

// ---------------------------------------------------------------- owner cash

namespace {
// Returns the text's key, not the translated text, so callers translate it at the moment of use.
uikit::Tx ownerKind(bool in) { return in ? t::ownerCashIn : t::ownerCashOut; }
}  // namespace

OwnerCashInOutListPage::OwnerCashInOutListPage(std::unique_ptr<OwnerCashInOutListCubit> cubit,
                                               core::MenuPermission permission, OpenRoute open, QWidget* parent)
    : CashRecordListPage(std::move(cubit), std::move(permission), std::move(open), parent) {
    // Read once and captured by the row actions below, so a page keeps one direction for its whole
    // life.
    const bool in = cubit_->isCashIn();
    setObjectName(QStringLiteral("ownerCashListPage"));
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(in ? t::totalOwnerCashIn : t::totalOwnerCashOut) + QStringLiteral(":");
    // The badge shows a sum of money rather than a count; render() feeds it the total of the
    // listed entries.
    options.badgeIsAmount = true;
    options.showDateFilter = true;
    // Without its choices the chip's menu would open empty: a click on it would show nothing.
    options.dateChoices = uikit::option_lists::pastDateRanges;
    options.dateCallbacks = periodLoader([this](const uikit::DateRange& r) { cubit_->loadOwnerCashList(r); });
    options.onAdd = [this, in] {
        // A new entry has no record that could tell its direction, so isCashIn is sent as an extra
        // of its own.
        openToWrite(this, permission_, open_, QStringLiteral("owner_cash_in_out_entry"),
                    core::RouteExtras::map({{QStringLiteral("isCashIn"), in}, {QStringLiteral("permission"), permission_}}));
    };
    header_ = new uikit::PageHeaderBar(options, this);
    QWidget* host = listColumn(this, header_);
    table_ = uikit::recordTable("ownerCashTable", {t::sn, t::type, t::date, t::amount, t::note, t::action},
                                {1, 4, 3, 3, 5, 3}, host);
    // There is no time column here, so the action column is at index 5 of six.
    uikit::setRecordRowActions(table_, 5, items_, [this, in](const OwnerCashEntry& entry) {
        uikit::RowActions a;
        a.onView = [this, entry, in] { viewOwnerCash(open_, entry, in, permission_); };
        a.onEdit = [this, entry, in] {
            // Edit sends the plain entry and the direction side by side, unlike View, which sends
            // one record that holds both.
            openToWrite(this, permission_, open_, QStringLiteral("owner_cash_in_out_entry"),
                        core::RouteExtras::map({{QStringLiteral("entry"),
                                                 core::Ref<OwnerCashEntry>(std::make_shared<const OwnerCashEntry>(entry))},
                                                {QStringLiteral("isCashIn"), in},
                                                {QStringLiteral("permission"), permission_}}));
        };
        a.onDelete = [this, entry, in] {
            if (!permission_.isDelete) return void(uikit::showWarningToast(this, uikit::tr2(texts::noDeleteAccess)));
            // The amount is written with one decimal and no grouping, so 1250 ends the question as
            // "1250.0?".
            const QString message = uikit::tr2(t::deleteWord) + QStringLiteral(" ") + uikit::tr2(ownerKind(in)) +
                                    QStringLiteral(" ") + QString::number(entry.amount, 'f', 1) + QStringLiteral("?");
            // The entry is captured by value, since it is used only when the question has been
            // answered.
            uikit::showConfirmationDialog({message, [this, entry] { cubit_->deleteOwnerCashEntry(entry); }}, this);
        };
        return a;
    });
    followState(host, new uikit::EmptyRecordsView(false, std::nullopt, host));
}

void OwnerCashInOutListPage::render() {
    const OwnerCashInOutListState& s = cubit_->state();
    // The total and the range are set before the loading check, so the header follows the state
    // even while the body shows the loading page.
    header_->setBadgeValue(totalOwnerCashAmount(s.entries));
    header_->setRange(s.dateRange);
    // Loading hides the table even when entries are present, unlike the fund transfer list. The
    // rows are left untouched until the next state that is not loading.
    if (s.status == OwnerCashInOutListStatus::loading) return body_->setCurrentIndex(0);
    body_->setCurrentIndex(s.entries.empty() ? 2 : 1);
    // Each row has the same type text, so it is translated once per render and captured by the
    // cell function.
    const QString kind = uikit::tr2(ownerKind(cubit_->isCashIn()));
    uikit::showRecords(table_, items_, s.entries,
        [kind](const OwnerCashEntry& e, int row, int column) {
            switch (column) {
                case 0: return TableCell{uikit::formatCountOnScreen(row + 1)};
                case 1: return TableCell{kind};
                case 2: return TableCell{uikit::formatEpochMillisAsDate(uikit::currentLocale(), e.date)};
                case 3: return TableCell{taka(e.amount)};
                case 4: return TableCell{uikit::textOrNA(e.note)};
                default: return TableCell{};
            }
        },
        [](const OwnerCashEntry& e) { return e.id; });
}

TotalOwnerCashInOutListPage::TotalOwnerCashInOutListPage(std::unique_ptr<TotalOwnerCashInOutListCubit> cubit,
                                                         core::MenuPermission permission, OpenRoute open,
                                                         QWidget* parent)
    : CashRecordListPage(std::move(cubit), std::move(permission), std::move(open), parent) {
    // This list offers only View for a row; nothing can be added, edited or deleted from it.
    const bool in = cubit_->isCashIn();
    setObjectName(QStringLiteral("totalOwnerCashListPage"));
    // The two member functions are called by the card: the first when its check box changes,
    // followed by a load, the second also when a period is chosen.
    card_ = filterCard(this, uikit::tr2(in ? t::totalOwnerCashIn : t::totalOwnerCashOut), cubit_.get(),
                       cubit_->state().filterByDate, &TotalOwnerCashInOutListCubit::setOwnerCashDateFilter,
                       &TotalOwnerCashInOutListCubit::loadTotalOwnerCashList);
    QWidget* host = listColumn(this, card_);
    table_ = uikit::recordTable("totalOwnerCashTable", {t::sn, t::type, t::date, t::time, t::amount, t::action},
                                {1, 4, 3, 3, 4, 3}, host);
    uikit::setRecordRowActions(table_, 5, items_, [this, in](const OwnerCashEntry& entry) {
        uikit::RowActions a;
        a.onView = [this, entry, in] { viewOwnerCash(open_, entry, in, permission_); };
        return a;
    });
    // Put together as the first text, a hyphen, In or Out, a space, the second text and an
    // exclamation mark. It is built once, with the language in use at that time.
    const QString empty = uikit::tr2(t::noOwnerCash) + QStringLiteral("-") +
                          (in ? QStringLiteral("In") : QStringLiteral("Out")) + QStringLiteral(" ") +
                          uikit::tr2(t::found) + QStringLiteral("!");
    followState(host, uikit::statusMessageView(host, true, uikit::StatusTextType::emptyOrNull, empty));
}

void TotalOwnerCashInOutListPage::render() {
    const TotalOwnerCashInOutListState& s = cubit_->state();
    // The card's total is summed from the entries in the state, so it matches the rows below it.
    showFilterCard(card_, s.filterByDate, s.dateRange, totalOwnerCashAmount(s.entries));
    // An empty list shows the message at once, as the state's entries are the only thing tested
    // here.
    body_->setCurrentIndex(s.entries.empty() ? 2 : 1);
    const bool in = cubit_->isCashIn();
    const QString kind = uikit::tr2(ownerKind(in));
    uikit::showRecords(table_, items_, s.entries,
        [kind, in](const OwnerCashEntry& e, int row, int column) {
            switch (column) {
                case 0: return TableCell{uikit::formatCountOnScreen(row + 1)};
                case 1: return TableCell{kind};
                case 2: return TableCell{dateText(e.date)};
                case 3: return TableCell{timeText(e.date)};
                // As in the cash movement list, in and out differ by the cell's text type and not
                // by a sign on the amount.
                case 4:
                    return TableCell{taka(e.amount),
                                     in ? uikit::ConditionTextType::positive : uikit::ConditionTextType::negative};
                default: return TableCell{};
            }
        },
        [](const OwnerCashEntry& e) { return e.id; });
}

// Needs no cubit: the record is complete when it arrives, so the page is built once and has no
// render().
OwnerCashInOutDetailsPage::OwnerCashInOutDetailsPage(const OwnerCashRecord& record, QString attachmentPath,
                                                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ownerCashDetailsPage"));
    // The direction comes from the record itself, as packed by ownerCashDetailsExtras().
    const bool in = isOwnerCashIn(record);
    // A reference used only while the constructor runs. Nothing built here keeps it, so the record
    // need not outlive this call.
    const OwnerCashEntry& e = ownerCashFields(record);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    auto* title = new QHBoxLayout();
    auto* heading =
        uikit::selectableLine(uikit::tr2(in ? t::ownerCashInDetails : t::ownerCashOutDetails), this, 18, 600);
    heading->setObjectName(QStringLiteral("ownerCashDetailsTitle"));
    title->addWidget(heading);
    title->addStretch(1);
    title->addWidget(uikit::selectableLine(uikit::formatEpochMillisAsDate(uikit::currentLocale(), e.date), this));
    column->addLayout(title);
    auto* card = new uikit::AccentCard(this);
    auto* inner = card->contentLayout();
    inner->setContentsMargins(16, 16, 16, 16);
    auto* amountRow = new QHBoxLayout();
    amountRow->addWidget(uikit::selectableLine(uikit::tr2(ownerKind(in)), card, 14, 600));
    auto* amount = uikit::selectableLine(taka(e.amount), card, 14, 600);
    amount->setObjectName(QStringLiteral("ownerCashDetailsAmount"));
    // The same amount is green or red by direction only through this style: the positive colour
    // for cash in, the danger colour for cash out.
    amount->setStyleSheet(
        QStringLiteral("color: %1;").arg(uikit::css(in ? uikit::colors::positive : uikit::colors::danger)));
    amountRow->addStretch(1);
    amountRow->addWidget(amount);
    inner->addLayout(amountRow);
    inner->addWidget(uikit::selectableLine(uikit::tr2(t::note) + QStringLiteral(": ") + uikit::textOrNA(e.note), card));
    // Comes after the note, so the picture, if there is one, is the last item in the card.
    addPicture(inner, attachmentPath, card);
    column->addWidget(card);
    column->addStretch(1);
}

}  // namespace cash
