/*
 * Shows expenses and incomes as tables and a single one as a details page. The list screens draw
 * from their cubit's state at each change and keep the drawn entries in items_, which the row
 * actions work on; opening another page goes out through open_ with the entry packed as route
 * extras. Both details pages use the same record box: the expense page follows a cubit and
 * replaces the box when the record changes, while the income page is given its entry and draws it
 * once.
 */
#include "expenses/ui/expense_list_pages.h"

#include "expenses/state/expense_state_texts.h"
#include "expenses/ui/expense_ui_texts.h"

#include "core/attachments/ui/attachment_preview_dialog.h"
#include "uikit/buttons.h"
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

namespace expenses {

namespace t = ui_texts;
using uikit::TableCell;

namespace {

QString taka(double amount) { return uikit::formatTakaAmount(amount, uikit::currentLocale()); }
// An entry without a type gets the "not available" text instead of an empty cell.
QString typeName(const ExpenseIncomeEntry& e) {
    return uikit::textOrNA(e.type ? std::optional(e.type->name) : std::nullopt);
}
// Line breaks and runs of spaces become single spaces, so the note fits one table line. A note of
// 50 characters stays whole; one of 60 is cut to its first 50 plus three dots.
QString shortNote(const QString& note) {
    const QString text = uikit::textOrNA(std::optional(note.simplified()));
    return text.size() > 50 ? text.left(50) + QStringLiteral("...") : text;
}

// The bordered box of one record: its one-row table, the note, the creator and the picture.
QWidget* recordBox(EntryKind kind, const ExpenseIncomeEntry& e, const QString& creatorName, const QString& path,
                   QWidget* parent) {
    auto* card = new uikit::AccentCard(parent);
    card->setObjectName(QStringLiteral("recordDetailsBox"));
    auto* inner = card->contentLayout();
    inner->setContentsMargins(16, 16, 16, 16);
    const bool expense = kind == EntryKind::expense;
    auto* table =
        uikit::recordTable("recordDetailsTable",
                           {expense ? t::expense : t::incomeTypeColumn, t::amount, t::paymentMethod}, {3, 3, 3}, card);
    // The table reads its row later than this call, when `e` may be gone, so it gets a shared copy
    // of its own.
    auto rows = std::make_shared<const std::vector<ExpenseIncomeEntry>>(std::vector<ExpenseIncomeEntry>{e});
    table->setSource(uikit::tableRowSource(
        rows,
        [](const ExpenseIncomeEntry& r, int, int column) {
            // The numbers follow the order of the captions given above; a new column has to be
            // added in both places.
            switch (column) {
                case 0: return TableCell{typeName(r)};
                case 1: return TableCell{taka(r.amount)};
                // A missing pay mode leaves the cell empty, unlike a missing type.
                case 2: return TableCell{r.payMode ? settings::shownPayModeName(*r.payMode) : QString()};
                default: return TableCell{};
            }
        },
        [](const ExpenseIncomeEntry& r) { return r.id; }));
    // There is exactly one row, so the height is fixed and the note can follow right below.
    table->setFixedHeight(96);
    inner->addWidget(table);
    inner->addWidget(uikit::selectableLine(uikit::tr2(t::note), card, 14, 600));
    auto* note = uikit::selectableLine(e.note, card);
    note->setObjectName(QStringLiteral("recordDetailsNote"));
    inner->addWidget(note);
    // The creator is shown for expenses alone; the income page passes an empty name, which is not
    // used.
    if (expense) {
        inner->addWidget(uikit::selectableLine(uikit::tr2(t::expenseBy), card, 14, 600));
        auto* by = uikit::selectableLine(creatorName, card);
        by->setObjectName(QStringLiteral("recordDetailsCreator"));
        inner->addWidget(by);
    }
    // An empty path means there is no picture, and the preview is left out altogether.
    if (!path.isEmpty()) {
        auto* preview = core::attachmentPreviewAction(card, path);
        preview->setObjectName(QStringLiteral("recordDetailsPicture"));
        // Read-only: the picture is only previewed here.
        preview->removeButton()->hide();
        inner->addWidget(preview);
    }
    return card;
}

QHBoxLayout* detailsHeader(const QString& title, QWidget* parent) {
    // Made without a parent: the page that adds the layout takes it over, while the labels belong
    // to `parent` from the start.
    auto* row = new QHBoxLayout();
    auto* heading = uikit::selectableLine(title, parent, 18, 600);
    heading->setObjectName(QStringLiteral("recordDetailsTitle"));
    heading->setWordWrap(false);  // a wrapping label asks for little width and the stretch takes the rest
    row->addWidget(heading);
    row->addStretch(1);
    // The day the page is opened, not the record's.
    row->addWidget(
        uikit::selectableLine(uikit::formatEpochMillisAsDate(uikit::currentLocale(), uikit::nowEpochMillis()), parent));
    return row;
}

}  // namespace

// The two kinds travel differently. An expense goes as its id with the permission, and its page
// gets the record from a cubit; an income goes as a whole entry without a permission, since its
// page has no cubit to read it with.
core::RouteExtras detailsExtras(EntryKind kind, const ExpenseIncomeEntry& entry, const core::MenuPermission& permission) {
    if (kind == EntryKind::expense)
        return core::RouteExtras::map({{QStringLiteral("entry"), entry.id}, {QStringLiteral("permission"), permission}});
    // The copy is held by a shared pointer, so the opened page does not depend on the list's row,
    // which a reload may replace.
    return core::RouteExtras::map(
        {{QStringLiteral("entry"), core::Ref<ExpenseIncomeEntry>(std::make_shared<const ExpenseIncomeEntry>(entry))}});
}

// ---------------------------------------------------------------- expense and income lists

EntryListScreen::EntryListScreen(std::unique_ptr<EntryListCubit> cubit, core::MenuPermission permission, OpenRoute open,
                                 QWidget* parent)
    : RecordListPage(std::move(cubit), parent), permission_(std::move(permission)), open_(std::move(open)) {
    const EntryKind kind = cubit_->kind();
    const bool expense = kind == EntryKind::expense;
    setObjectName(expense ? QStringLiteral("expenseListScreen") : QStringLiteral("otherIncomeListView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    // Opens the types of the list's own kind. No right is checked at this button; the click does
    // nothing when no opener was given.
    auto* typesButton = new uikit::PrimaryButton(expense ? t::expenseType : t::incomeType, [this, expense] {
        if (open_) open_(expense ? QStringLiteral("expense_type") : QStringLiteral("other_income_type"), core::RouteExtras::none());
    });
    typesButton->setObjectName(QStringLiteral("typeListButton"));
    typesButton->setFixedHeight(40);
    typesButton->setMinimumWidth(150);
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(t::totalAmount) + QStringLiteral(":");
    options.badgeIsAmount = true;
    options.searchHint = t::search;
    options.onSearchChanged = [this](const QString& text) { cubit_->search(text); };
    options.showDateFilter = true;
    // A preset range is used as it comes, but a custom one ends on a picked day and is stretched
    // to the end of it. For 1 to 5 March, an entry made on the 5th at 15:00 would drop out if `to`
    // stood at the start of that day.
    options.dateCallbacks.onPreset = [this](const uikit::DateRange& r) { cubit_->load(r); };
    options.dateCallbacks.onCustom = [this](const uikit::DateRange& r) { cubit_->load({r.from, uikit::endOfDay(r.to)}); };
    options.onAdd = [this, expense] {
        // Without the write right the click is ignored with no message, whereas the edit action of
        // a row warns.
        if (!permission_.isWrite || !open_) return;
        open_(expense ? QStringLiteral("other_expense_entry") : QStringLiteral("other_income_entry"),
              core::RouteExtras::map({{QStringLiteral("permission"), permission_}}));
    };
    options.trailing = typesButton;
    header_ = new uikit::PageHeaderBar(options, this);
    column->addWidget(header_);
    column->addSpacing(12);
    auto* host = new QWidget(this);
    table_ = uikit::recordTable(expense ? "expenseTable" : "otherIncomeTable",
                                {t::sn, t::type, t::date, t::amount, t::note, t::action}, {1, 3, 3, 3, 5, 4}, host);
    // Column 5, counted from 0, is the action column, the last of the six above. Moving or adding
    // columns means changing this number and the cell function in render() too.
    uikit::setRecordRowActions(table_, 5, items_, [this, kind, expense](const ExpenseIncomeEntry& entry) {
        uikit::RowActions a;
        // Each handler keeps its own copy of the entry, so it still has the right one after a
        // reload has replaced items_.
        a.onView = [this, kind, entry] {
            if (open_)
                open_(kind == EntryKind::expense ? QStringLiteral("expense_details") : QStringLiteral("income_details"),
                      detailsExtras(kind, entry, permission_));
        };
        a.onEdit = [this, entry, expense] {
            // The action stays on the row without the right; the check at the click answers with a
            // warning and opens nothing.
            if (!permission_.isWrite) return void(uikit::showWarningToast(this, uikit::tr2(texts::noEditAccess)));
            if (open_)
                open_(expense ? QStringLiteral("other_expense_entry") : QStringLiteral("other_income_entry"),
                      core::RouteExtras::map(
                          {{QStringLiteral("entry"), core::Ref<ExpenseIncomeEntry>(std::make_shared<const ExpenseIncomeEntry>(entry))},
                           {QStringLiteral("permission"), permission_}}));
        };
        a.onDelete = [this, entry] {
            if (!permission_.isDelete) return void(uikit::showWarningToast(this, uikit::tr2(texts::noDeleteAccess)));
            // The entry is not removed here: the removal is handed to the dialog as its callback.
            // The type's name, or the "not available" text, tells the user which entry is meant.
            uikit::showDeleteDialog(uikit::DeleteConfirmationDialog<ExpenseIncomeEntry>{
                                        entry, typeName(entry), std::nullopt,
                                        [this](const ExpenseIncomeEntry& e) { cubit_->remove(e); }},
                                    this);
        };
        return a;
    });
    // The order of the stack is what render() counts on: 0 is loading, 1 the table, 2 the empty
    // view.
    body_ = uikit::loadingTableEmptyStack(host, table_, new uikit::EmptyRecordsView(false, std::nullopt, host));
    body_->setCurrentIndex(2);
    column->addWidget(host, 1);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // Makes the first render fill the table even when the state's list is as empty as the default
    // one in shown_.
    shown_.status = EntryListStatus::failure;
    render();
}

void EntryListScreen::render() {
    // A copy, because shown_ is replaced by it further down and the rows are drawn from it after
    // that.
    const EntryListState s = cubit_->state();
    header_->setBadgeValue(s.total());
    header_->setRange(s.dateRange);
    if (s.status == EntryListStatus::loading) {
        body_->setCurrentIndex(0);
    } else {
        // Looks at the entries to be shown, so a search without a hit brings up the empty view as
        // well.
        body_->setCurrentIndex(s.shown().empty() ? 2 : 1);
    }
    // Successes and failures are both announced, once each: a message equal to the last shown one
    // is skipped, and so is one that comes with a loading state.
    if (!s.message.isEmpty() && s.message != shown_.message && s.status != EntryListStatus::loading)
        uikit::showStatusToast(this, s.message);
    // Compared before shown_ is overwritten. A reload that brings the same rows leaves the table
    // as it is; after a failure the rows are drawn again in any case.
    const bool rowsChanged = s.shown() != shown_.shown() || shown_.status == EntryListStatus::failure;
    // Stored ahead of the early return, or a change of message without a change of rows would be
    // announced again at the next render.
    shown_ = s;
    if (!rowsChanged) return;
    uikit::showRecords(table_, items_, s.shown(),
        [](const ExpenseIncomeEntry& e, int row, int column) {
            switch (column) {
                // Rows count from 0, so the first one reads 1. The number is the position on the
                // screen, not part of the entry.
                case 0: return TableCell{uikit::formatCountOnScreen(row + 1)};
                case 1: return TableCell{typeName(e)};
                case 2: return TableCell{uikit::formatEpochMillisAsDate(uikit::currentLocale(), e.date)};
                case 3: return TableCell{taka(e.amount)};
                case 4: return TableCell{shortNote(e.note)};
                // Reached for the action column, whose content comes from the row actions set in
                // the constructor.
                default: return TableCell{};
            }
        },
        [](const ExpenseIncomeEntry& e) { return e.id; });
}

// ---------------------------------------------------------------- total other expense list

TotalOtherExpenseListScreen::TotalOtherExpenseListScreen(std::unique_ptr<TotalOtherExpenseListCubit> cubit,
                                                         OpenRoute open, QWidget* parent)
    : RecordListPage(std::move(cubit), parent), open_(std::move(open)) {
    setObjectName(QStringLiteral("totalOtherExpenseListScreen"));
    // Asked once: the kind decides the second column's caption here and, at a click, the route and
    // the extras.
    const bool expense = cubit_->isExpense();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    uikit::PeriodSummaryCard::Options options;
    options.title = uikit::tr2(t::totalOtherExpense);
    options.hasRangeFilter = true;
    options.dateWiseFilterOn = cubit_->state().isDateWiseFilter;
    options.onDateWiseToggle = [this](bool on) { cubit_->setDateWiseFilter(on); };
    options.callbacks.onPreset = [this](const uikit::DateRange& r) { cubit_->loadEntries(r); };
    options.callbacks.onCustom = [this](const uikit::DateRange& r) { cubit_->loadEntries({r.from, uikit::endOfDay(r.to)}); };
    card_ = new uikit::PeriodSummaryCard(options, this);
    column->addWidget(card_);
    column->addSpacing(12);
    auto* host = new QWidget(this);
    table_ = uikit::recordTable("totalOtherExpenseTable",
                                {t::sn, expense ? t::expense : t::otherIncome, t::date, t::time, t::amount, t::action},
                                {1, 4, 5, 4, 4, 2}, host);
    // Viewing is the one action of this table; there is no editing or deleting from here.
    uikit::setRecordRowActions(table_, 5, items_, [this, expense](const ExpenseIncomeEntry& entry) {
        uikit::RowActions a;
        a.onView = [this, entry, expense] {
            if (!open_) return;
            const EntryKind kind = expense ? EntryKind::expense : EntryKind::otherIncome;
            // The permission is read from the state at the click, so a later change of it is
            // passed on too.
            open_(expense ? QStringLiteral("expense_details") : QStringLiteral("income_details"),
                  detailsExtras(kind, entry, cubit_->state().permission));
        };
        return a;
    });
    body_ = uikit::loadingTableEmptyStack(
        host, table_,
        uikit::statusMessageView(host, true, uikit::StatusTextType::emptyOrNull, uikit::tr2(t::noDataFound)));
    column->addWidget(host, 1);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

void TotalOtherExpenseListScreen::render() {
    // Nothing is compared with an earlier state: every change sets the card and fills the table
    // anew.
    const TotalOtherExpenseListState& s = cubit_->state();
    card_->setDateWiseFilterOn(s.isDateWiseFilter);
    card_->checkBox()->setToolTip(uikit::tr2(s.isDateWiseFilter ? t::disableFilter : t::enableFilter));
    card_->setRange(s.dateRange);
    // Summed from the same entries that fill the table, so total and rows agree.
    card_->setAmount(totalAmountOf(s.entries));
    body_->setCurrentIndex(s.entries.empty() ? 2 : 1);
    uikit::showRecords(table_, items_, s.entries,
        [](const ExpenseIncomeEntry& e, int row, int column) {
            // Converted once for two columns: an entry made at 14:05 gives its day in column 2
            // and, in an English locale, 2:05 PM in column 3.
            const QDateTime when = uikit::epochMillisToDateTime(e.date);
            switch (column) {
                case 0: return TableCell{uikit::formatCountOnScreen(row + 1)};
                case 1: return TableCell{typeName(e)};
                case 2: return TableCell{when.toString(QStringLiteral("dd/MM/yyyy"))};
                case 3: return TableCell{uikit::currentLocale().toString(when.time(), QStringLiteral("h:mm AP"))};
                case 4: return TableCell{taka(e.amount), uikit::ConditionTextType::negative};
                default: return TableCell{};
            }
        },
        [](const ExpenseIncomeEntry& e) { return e.id; });
}

// ---------------------------------------------------------------- details

ExpenseDetailsPage::ExpenseDetailsPage(std::unique_ptr<ExpenseDetailsCubit> cubit,
                                       std::function<QString(const ExpenseIncomeEntry&)> pathOf, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), pathOf_(std::move(pathOf)), box_(nullptr) {
    setObjectName(QStringLiteral("expenseDetailsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->addLayout(detailsHeader(uikit::tr2(t::otherExpenseDetails), this));
    auto* host = new QWidget(this);
    body_ = new QStackedLayout(host);
    // Loading becomes index 0 and the "no data" view index 1. The record box is added after them
    // when there is one, so these two numbers hold.
    body_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), host));
    body_->addWidget(uikit::statusMessageView(host, true, uikit::StatusTextType::emptyOrNull, uikit::tr2(t::noDataFound)));
    column->addWidget(host);
    column->addStretch(1);
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

// Closes the cubit while the page's members and child widgets still exist; they are destroyed
// after this body has run.
ExpenseDetailsPage::~ExpenseDetailsPage() { cubit_->close(); }

void ExpenseDetailsPage::render() {
    const ExpenseDetailsState& s = cubit_->state();
    if (s.status == ExpenseDetailsStatus::loading) return body_->setCurrentIndex(0);
    // No entry to draw, whatever the status says, so this check has to stand before the entry is
    // dereferenced below.
    if (!s.entry) return body_->setCurrentIndex(1);
    // A gone expense keeps its last values on the page.
    if (s.status == ExpenseDetailsStatus::failure && box_) return;
    // Built anew for each state, since the box has no way to change its values. Without a path
    // function the path is empty and the box has no picture.
    QWidget* box = recordBox(EntryKind::expense, *s.entry, s.creatorName, pathOf_ ? pathOf_(*s.entry) : QString(),
                             body_->parentWidget());
    if (box_) {
        // deleteLater() waits for the event loop, so the old box is taken out of the stack first;
        // otherwise it would still be one of its pages when the new one is added.
        body_->removeWidget(box_);
        box_->deleteLater();
    }
    box_ = box;
    body_->addWidget(box_);
    body_->setCurrentWidget(box_);
}

// No cubit and no render here: the box is drawn once and copies what its table needs, so `entry`
// has to live no longer than this call. A later change of the record does not reach an open page.
IncomeDetailsPage::IncomeDetailsPage(const ExpenseIncomeEntry& entry, const QString& attachmentPath, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("incomeDetailsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->addLayout(detailsHeader(uikit::tr2(t::othersIncomeDetails), this));
    column->addWidget(recordBox(EntryKind::otherIncome, entry, QString(), attachmentPath, this));
    column->addStretch(1);
}

}  // namespace expenses
