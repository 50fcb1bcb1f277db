/*
 * Draws the parties of a paged query as a table and keeps it in step with the cubit's state.
 * Header edits go to the cubit; its stateChanged signal leads to render, which compares the new
 * state with the last shown copy and from that sets a new feed, re-reads the rows or rebuilds the
 * totals. A row carries the whole Party and becomes cell text when it is drawn, so the column
 * order must agree between the titles, the cells and the flexes. Editing and deleting check the
 * permission here before they go further.
 */
#include "parties/ui/party_list_page.h"

#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/screen_blocks.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"
#include "parties/ui/party_list_page_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace parties {
namespace {

using uikit::TableCell;
using uikit::Tx;

// Zero-based place of the action title in columnTitles; it moves if a column is added before it.
// partyCell returns an empty cell for this index because the row actions are set on that column
// separately.
constexpr int kActionColumn = 6;

// The order here fixes the meaning of the column numbers in partyCell. The titles are translated
// at each call, so calling it again after a language change gives the new texts.
QStringList columnTitles() {
    QStringList titles;
    for (const Tx& t : {kListSn, kCustomerName, kListType, kListAddress, kMobileNo, kBalanceStatus, kListAction})
        titles << uikit::tr2(t);
    return titles;
}

// A shown row: the party's id, then the party itself.
Party partyOfRow(const uikit::WindowedListModel::Row& row) { return row.values.value(1).value<Party>(); }

// `row` counts from zero, so row 0 shows serial number 1. The balance cell drops the sign and lets
// the label and colour tell the direction: a balance of -250 is written as 250 after its label. A
// zero balance leaves the cell empty, and so does a party without a type in its own column.
TableCell partyCell(const Party& party, int row, int column) {
    switch (column) {
        case 0:
            return TableCell{uikit::formatCountOnScreen(row + 1)};
        case 1:
            return TableCell{uikit::textOrNA(shownPartyName(party))};
        case 2:
            return TableCell{party.partyType ? uikit::tr2(partyTypeLabel(*party.partyType)) : QString()};
        case 3:
            return TableCell{uikit::textOrNA(party.address)};
        case 4:
            return TableCell{uikit::textOrNA(party.mobileNumber)};
        case 5: {
            const double balance = party.balance();
            if (balance == 0) return TableCell{};
            const bool receivable = balanceKind(party) == PartyBalanceStatus::receivable;
            return TableCell{uikit::tr2(receivable ? kListReceivable : kListPayable) + QStringLiteral(": ") +
                                 uikit::formatTakaAmount(std::abs(balance), uikit::currentLocale()),
                             receivable ? uikit::ConditionTextType::positive : uikit::ConditionTextType::negative};
        }
        default:
            return TableCell{};
    }
}

}  // namespace

// The first press gives false and is handled as usual; repeats of keys other than Up and Down also
// give false.
bool swallowRepeatedArrow(QKeyEvent* key) {
    return key->isAutoRepeat() && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down);
}

// Builds the widgets once, connects them to the cubit and ends with a first render. That render
// needs the stack, header, table, empty views and footer host, so it must stay last.
PartyListPage::PartyListPage(std::unique_ptr<PartyListCubit> cubit, core::MenuPermission permission, Actions actions,
                             QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      permission_(std::move(permission)),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("partyListPage"));
    const auto [stack, body, column] = uikit::stackedBody(this, 16);
    stack_ = stack;

    auto* top = new QHBoxLayout;
    uikit::PageHeaderBar::Options options;
    options.title = uikit::tr2(kListTitle);
    options.searchHint = kSearchParties;
    // A new search text keeps the chosen filter, and a new choice below keeps the typed text, so
    // the two narrow the list together.
    options.onSearchChanged = [this](const QString& text) { cubit_->applyPartyFilter(cubit_->state().filter, text); };
    // Without the write permission the press does nothing; an empty optional asks for a new party.
    options.onAdd = [this] {
        if (permission_.isWrite && actions_.openEntry) actions_.openEntry(std::nullopt);
    };
    options.choiceFilter = std::vector<uikit::OptionKey>{uikit::OptionKey::all, uikit::OptionKey::due,
                                                         uikit::OptionKey::advance};
    options.choiceCurrent = uikit::OptionKey::all;
    options.onChoice = [this](uikit::OptionKey key) { cubit_->applyPartyFilter(key, cubit_->state().searchText); };
    header_ = new uikit::PageHeaderBar(options, body);
    top->addWidget(header_, 1);
    sendDueSms_ = new uikit::PrimaryButton(
        kSendDueSms,
        [this] {
            // The due parties are asked from the cubit and not gathered from the table, whose rows
            // are read in pages and may not all be at hand.
            if (permission_.isWrite && actions_.sendDueSms)
                cubit_->readDueParties([this](const QList<Party>& due) { actions_.sendDueSms(due); });
        },
        body);
    sendDueSms_->setObjectName(QStringLiteral("partySendDueSms"));
    top->addWidget(sendDueSms_);
    top->addSpacing(8);
    column->addLayout(top);

    // Cells are made from the row's party when a row is drawn.
    model_ = new uikit::WindowedListModel(
        columnTitles(),
        [](const uikit::WindowedListModel::Row& row, int index, int column) {
            return partyCell(partyOfRow(row), index, column);
        },
        this);
    connect(model_, &uikit::WindowedListModel::readFailed, this,
            [this](const QString& failure) { uikit::showStatusToast(window(), failure); });
    table_ = new uikit::FlexTable(columnTitles(), body);
    table_->setObjectName(QStringLiteral("partyListTable"));
    // One flex for each of the seven titles, in the same order.
    table_->setFlexes({1, 5, 2, 4, 3, 4, 4});
    table_->setModel(model_);
    table_->enableKeyboardNavigation();
    table_->setKeyHandler(swallowRepeatedArrow);
    table_->setRowActions(kActionColumn, [this](int row) { return rowActions(row); });
    column->addWidget(table_, 1);
    empty_ = new uikit::EmptyRecordsView(false, std::nullopt, body);
    column->addWidget(empty_, 1);
    emptySearching_ = new uikit::EmptyRecordsView(true, std::nullopt, body);
    column->addWidget(emptySearching_, 1);
    footerHost_ = new QVBoxLayout;
    column->addLayout(footerHost_);
    // The order of these two additions matters: render selects index 0 for the body and index 1
    // for the loading view.
    stack_->addWidget(body);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    uikit::onLanguageChanged(this, [this] {
        header_->titleLabel()->setText(uikit::tr2(kListTitle));
        model_->setColumnTitles(columnTitles());
        // The cells are made when drawn: the shown rows are drawn again in the language.
        table_->view()->viewport()->update();
        // The totals strip holds translated labels but is rebuilt only when an amount changes.
        // Setting the flag makes the next render rebuild it although the amounts are the same.
        firstRender_ = true;
        render();
    });
    render();
}

// Gives a copy of the party, or nothing when the model has no row to give at that index.
std::optional<Party> PartyListPage::shownParty(int row) const {
    const auto shown = model_->rowAt(row);
    if (!shown) return std::nullopt;
    return partyOfRow(*shown);
}

// The inner function captures just the plain function pointer and nothing of the page, so it can
// run on a worker without touching widgets.
uikit::WindowedListModel::Feed partyListFeed(const database::engine::PagedQuery& query,
                                             std::vector<Party> (*partiesOf)(const database::engine::QueryResult&)) {
    return query.feed<uikit::WindowedListModel::Feed>([partiesOf](const database::engine::QueryResult& page) {
        std::vector<uikit::WindowedListModel::Row> rows;
        for (Party& party : partiesOf(page)) {
            // The id is copied before the party is moved into the row's second value, since a
            // moved-from party may no longer hold it.
            const QString id = party.id;
            rows.push_back({id, {id, QVariant::fromValue(std::move(party))}});
        }
        return rows;
    });
}

// Used for the first read and again for each new generation. Assigning `changes_` replaces the
// watch of the earlier query, so the model is refreshed by the commits seen through the current
// one.
void PartyListPage::setFeed() {
    feedSet_ = true;
    const std::shared_ptr<const database::engine::PagedQuery> query = cubit_->query();
    // The count is the list's.
    model_->setFeed(partyListFeed(*query, &PartyRepository::partiesOfPage), cubit_->state().summary.count);
    changes_ = query->watchChanges([this] { model_->refresh(); });
}

// A row that is not there and the general party get no actions. The closures below keep their own
// copy of the party, so an action still works on the party it was offered for if the model's rows
// change in the meantime.
std::vector<uikit::RowActionItem> PartyListPage::rowActions(int row) {
    const auto party = shownParty(row);
    if (!party || isGeneralParty(*party)) return {};
    const Party p = *party;
    const bool hasDue = p.balance() > 0;
    uikit::RowActions a;
    // Stays offered without a due, but then explains why nothing is sent. With a balance of 0 or
    // below the warning is shown and the send function is not called.
    a.onSendDueMessage = [this, p, hasDue] {
        if (!hasDue) {
            uikit::StatusAlert alert = uikit::StatusAlert::warning(uikit::tr2(kNoDueText), uikit::tr2(kNoDueTitle));
            uikit::showStatusAlertDialog(alert, this);
            return;
        }
        if (actions_.sendDueSms) actions_.sendDueSms({p});
    };
    a.onView = [this, p] {
        if (actions_.openDetails) actions_.openDetails(p);
    };
    a.onEdit = [this, p] {
        if (!permission_.isWrite) {
            uikit::AppBanners::of(this).showNoEditAccess();
            return;
        }
        if (actions_.openEntry) actions_.openEntry(p);
    };
    a.onDelete = [this, p] { deleteParty(p); };
    // Left unset without a due or without a handler, unlike the message action above.
    if (hasDue && actions_.reminderEntry) a.onReminderEntry = [this, p] { actions_.reminderEntry(p, this); };
    // Every right on: the screen checks the real permission itself.
    return uikit::rowActionItems(uikit::RowPermissions{true, true, true, true}, false, a, {});
}

// The checks run from the permission to the opening balance, and the confirmation is asked only
// when both pass. A party with an opening balance of 100 is refused with a toast before the dialog
// opens.
void PartyListPage::deleteParty(const Party& party) {
    if (!permission_.isDelete) {
        uikit::AppBanners::of(this).showNoDeleteAccess();
        return;
    }
    if (party.openingBalance > 0) {
        uikit::showWarningToast(window(), uikit::tr2(kOpeningNoDelete));
        return;
    }
    // The user's answer can come after the page is destroyed; the guarded pointer then turns the
    // confirmation into a no-op. The party is captured by value because the reference may be gone
    // by then.
    QPointer<PartyListPage> page(this);
    uikit::showDeleteDialogFor(
        party.partyName, std::nullopt,
        [page, party] {
            if (page) page->cubit_->deletePartyFromList(party);
        },
        this);
}

// Replaces the whole strip instead of changing its numbers. The old one is hidden at once because
// deleteLater waits for the event loop, and until then both strips would be seen.
void PartyListPage::renderTotals() {
    const PartyListSummary& totals = cubit_->state().summary;
    if (footer_) {
        footer_->hide();
        footer_->deleteLater();
    }
    footer_ = new uikit::AmountSummaryStrip(
        {{true, uikit::tr2(kListReceivable), totals.receivable}, {false, uikit::tr2(kListPayable), totals.payable}},
        this);
    footer_->setObjectName(QStringLiteral("partyListTotals"));
    footerHost_->addWidget(footer_);
}

// Compares the new state with `shown_`, so each comparison must come before `shown_` is
// overwritten. When the revision changed but no watch is active, the model is refreshed from here
// with the new count.
void PartyListPage::render() {
    const PartyListState& s = cubit_->state();
    stack_->setCurrentIndex(s.status == PartyListStatus::loading ? 1 : 0);
    // The toast appears when the message goes from empty to filled, so further renders with the
    // same message do not show it again.
    if (shown_.message.isEmpty() && !s.message.isEmpty())
        uikit::showStatusToast(window(), s.message, std::nullopt,
                               s.status == PartyListStatus::success ? uikit::ScaffoldStatus::success
                                                                    : uikit::ScaffoldStatus::error);
    // Another search or filter reads the list from its start; the commits to it re-read the shown
    // rows (its watch of them), reporting only what changed. The rows are first read once the
    // list has answered, so that they and the count agree.
    if (s.generation != shown_.generation || (!feedSet_ && s.revision > 0))
        setFeed();
    else if (feedSet_ && s.revision != shown_.revision && !changes_.isActive())
        model_->refresh(s.summary.count);
    // Worked out before `shown_` takes the new state; afterwards the amounts would compare equal
    // and the strip would stay old.
    const bool totalsChanged = firstRender_ || s.summary.receivable != shown_.summary.receivable ||
                               s.summary.payable != shown_.summary.payable;
    firstRender_ = false;
    shown_ = s;
    // The model takes the count once the shown rows are read again; the list has it now.
    const int count = feedSet_ ? s.summary.count : 0;
    // The badge stays at 0 until a feed is set.
    header_->setBadgeValue(double(count));
    if (header_->choiceFilter()) header_->choiceFilter()->setCurrent(s.filter);
    // Exactly one of the table and the two empty views is visible: with no rows, the search state
    // decides which empty view it is.
    const bool none = count == 0;
    table_->setVisible(!none);
    empty_->setVisible(none && !s.isSearching);
    emptySearching_->setVisible(none && s.isSearching);
    if (totalsChanged) renderTotals();
}

}  // namespace parties
