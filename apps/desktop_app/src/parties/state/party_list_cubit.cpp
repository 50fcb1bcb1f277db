#include "parties/state/party_list_cubit.h"

#include "books/data/voucher_removal.h"
#include "core/foundation/future_steps.h"

#include <QtConcurrent/QtConcurrentRun>

#include "uikit/l10n.h"
#include "uikit/paged_answer.h"
#include "uikit/state_outcome.h"

namespace parties {
namespace {

constexpr uikit::Tx kDeleteSuccessfully{" Delete Successfully", " সফলভাবে মুছে ফেলা হয়েছে"};

}  // namespace

PartyBalanceFilter partyBalanceFilterOf(uikit::OptionKey filter) {
    switch (filter) {
        case uikit::OptionKey::due:
            return PartyBalanceFilter::due;
        case uikit::OptionKey::advance:
            return PartyBalanceFilter::advance;
        default:
            return PartyBalanceFilter::all;
    }
}

bool isGeneralParty(const Party& party) { return party.mobileNumber == QStringLiteral("N/A"); }

PartyListCubit::PartyListCubit(PartyRepository& parties, books::TransactionRepository& transactions, QString businessId,
                               QObject* parent)
    : core::Cubit<PartyListState>(PartyListState{}, parent),
      parties_(parties),
      transactions_(transactions),
      businessId_(std::move(businessId)) {
    loadPartyList();
}

PartyListCubit::~PartyListCubit() { watch_.cancel(); }

void PartyListCubit::watchList(uikit::OptionKey filter, const QString& searchText) {
    watch_.cancel();
    query_ = std::make_shared<const database::engine::PagedQuery>(
        parties_.client(), PartyRepository::partyListQuery(businessId_, partyBalanceFilterOf(filter), searchText));
    // Each commit to the parties or their balances answers the summary again (on the database's
    // workers); the screen re-reads the rows it shows, so a search or filter follows the database.
    watch_ = parties_.watchPartyList(
        query_->spec(), [this](const PartyListSummary& summary) { onSummary(summary); },
        [this](const QString& error) { fail(error); });
}

void PartyListCubit::onSummary(const PartyListSummary& summary) {
    PartyListState next = state();
    next.status = PartyListStatus::success;
    next.summary = summary;
    // After the first answer of another search or filter the screen reads the new list from its start.
    uikit::countPagedAnswer(next, newList_);
    emitState(std::move(next));
}

void PartyListCubit::fail(const QString& message) {
    emitState(uikit::withStatus(state(), PartyListStatus::failure, message));
}

void PartyListCubit::loadPartyList() { watchList(state().filter, state().searchText); }

std::vector<Party> PartyListCubit::readRows(int offset, int limit) const {
    return PartyRepository::partiesOfPage(query_->rows(offset, limit));
}

void PartyListCubit::readDueParties(std::function<void(const QList<Party>&)> onDue) {
    PartyRepository* parties = &parties_;
    const QString businessId = businessId_;
    core::whenFinished(this, QtConcurrent::run([parties, businessId] { return parties->readDueParties(businessId); }),
                       [this, onDue = std::move(onDue)](QFuture<database::RepositoryResult<QList<Party>>> done) {
                           const auto due = done.result();
                           if (!due.ok()) {
                               fail(due.failureText());
                               if (onDue) onDue({});
                               return;
                           }
                           if (onDue) onDue(due.value());
                       });
}

void PartyListCubit::applyPartyFilter(uikit::OptionKey filter, const QString& searchText) {
    PartyListState next = state();
    next.isSearching = !searchText.isEmpty();
    if (!searchText.isEmpty() || filter != uikit::OptionKey::all) {
        next.isFiltering = filter != uikit::OptionKey::all;
        next.filter = filter;
        next.searchText = searchText;
    } else {
        next.isFiltering = false;
        next.filter = uikit::OptionKey::all;
        next.searchText = QString();
    }
    if (next.filter == state().filter && next.searchText == state().searchText) {
        emitState(std::move(next));
        return;
    }
    // The count and totals of the new list are read on the database's workers; the screen hears
    // of the new list with its first answer (a new generation), so that the rows it reads and the
    // count it shows agree. The new watch replaces the older one, whose answers are dropped.
    emitState(std::move(next));
    newList_ = true;
    watchList(state().filter, state().searchText);
}

void PartyListCubit::deletePartyFromList(const Party& party) {
    PartyListState cleared = state();
    cleared.message = QString();
    emitState(std::move(cleared));
    PartyRepository* parties = &parties_;
    books::TransactionRepository* transactions = &transactions_;
    const QString id = party.id;
    auto work = [parties, transactions, id]() -> std::optional<QString> {
        const auto deleted = books::removeWithTransactions(
            *transactions, id, [parties, &id](const QStringList& ids) { return parties->deleteParty(id, ids); });
        if (!deleted.ok()) return deleted.failureText();
        return std::nullopt;
    };
    core::whenFinished(this, QtConcurrent::run(work),
                       [this, name = party.partyName](QFuture<std::optional<QString>> done) {
                           if (const std::optional<QString> failure = done.result()) return fail(*failure);
                           emitState(uikit::withStatus(state(), PartyListStatus::success,
                                                       name + uikit::tr2(kDeleteSuccessfully)));
                       });
}

}  // namespace parties
