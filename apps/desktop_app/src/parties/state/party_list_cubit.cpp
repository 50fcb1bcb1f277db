#include "parties/state/party_list_cubit.h"

#include "uikit/l10n.h"

#include <cmath>

namespace parties {
namespace {

constexpr uikit::Tx kDeleteSuccessfully{" Delete Successfully", " সফলভাবে মুছে ফেলা হয়েছে"};

}  // namespace

PartyListState partyListStateCopyWith(const PartyListState& state, const PartyListChange& change) {
    PartyListState s = state;
    if (change.status) s.status = *change.status;
    if (change.message) s.message = *change.message;
    if (change.parties) s.parties = *change.parties;
    if (change.isSearching) s.isSearching = *change.isSearching;
    if (change.isFiltering) s.isFiltering = *change.isFiltering;
    if (change.filteredParties) s.filteredParties = *change.filteredParties;
    if (change.filter) s.filter = *change.filter;
    if (change.searchText) s.searchText = *change.searchText;
    return s;
}

PartyListTotals partyListTotals(const QList<Party>& parties) {
    PartyListTotals totals;
    for (const Party& party : parties) {
        const double amount = std::abs(party.balance());
        if (balanceKind(party) == PartyBalanceStatus::receivable)
            totals.receivable += amount;
        else
            totals.payable += amount;
    }
    return totals;
}

QList<Party> duePartiesOf(const QList<Party>& parties) {
    QList<Party> due;
    for (const Party& party : parties)
        if (party.balance() > 0) due << party;
    return due;
}

bool partyMatches(const Party& party, uikit::OptionKey filter, const QString& lowerSearch) {
    if (filter == uikit::OptionKey::due && !(party.balance() > 0)) return false;
    if (filter == uikit::OptionKey::advance && !(party.balance() < 0)) return false;
    if (lowerSearch.isEmpty()) return true;
    // Compared in place: a lower-cased copy of every name costs more than the search itself.
    return party.partyName.contains(lowerSearch, Qt::CaseInsensitive) ||
           party.mobileNumber.contains(lowerSearch, Qt::CaseInsensitive);
}

bool isGeneralParty(const Party& party) { return party.mobileNumber == QStringLiteral("N/A"); }

PartyListCubit::PartyListCubit(PartyRepository& parties, cash::TransactionRepository& transactions,
                               QString businessId, QObject* parent)
    : core::Cubit<PartyListState>(PartyListState{}, parent),
      parties_(parties),
      transactions_(transactions),
      businessId_(std::move(businessId)) {
    loadPartyList();
}

PartyListCubit::~PartyListCubit() { watch_.cancel(); }

void PartyListCubit::loadPartyList() {
    watch_.cancel();
    watch_ = parties_.watchPartiesByName(
        businessId_,
        [this](const QList<Party>& list) {
            emitState(partyListStateCopyWith(state(), {.status = PartyListStatus::success, .parties = list}));
            // A search or filter follows the database.
            if (state().isSearching || state().isFiltering) applyPartyFilter(state().filter, state().searchText);
        },
        [this](const QString& error) {
            emitState(partyListStateCopyWith(state(), {.status = PartyListStatus::failure, .message = error}));
        });
}

void PartyListCubit::applyPartyFilter(uikit::OptionKey filter, const QString& searchText) {
    emitState(partyListStateCopyWith(state(), {.isSearching = !searchText.isEmpty()}));
    if (!searchText.isEmpty() || filter != uikit::OptionKey::all) {
        const QString lower = searchText.toLower();
        QList<Party> kept;
        for (const Party& party : state().parties)
            if (partyMatches(party, filter, lower)) kept << party;
        emitState(partyListStateCopyWith(state(), {.isFiltering = filter != uikit::OptionKey::all,
                                                   .filteredParties = kept,
                                                   .filter = filter,
                                                   .searchText = searchText}));
    } else {
        emitState(partyListStateCopyWith(state(), {.isFiltering = false,
                                                   .filteredParties = QList<Party>{},
                                                   .filter = uikit::OptionKey::all,
                                                   .searchText = QString()}));
    }
}

void PartyListCubit::deletePartyFromList(const Party& party) {
    emitState(partyListStateCopyWith(state(), {.message = QString()}));
    const auto rows = transactions_.readTransactionsByReference(party.id);
    if (!rows.ok())
        return emitState(partyListStateCopyWith(state(), {.status = PartyListStatus::failure,
                                                          .message = rows.failureText()}));
    QStringList ids;
    for (const cash::VoucherTransaction& row : rows.value()) ids << row.id;
    const auto deleted = parties_.deleteParty(party.id, ids);
    if (!deleted.ok())
        return emitState(partyListStateCopyWith(state(), {.status = PartyListStatus::failure,
                                                          .message = deleted.failureText()}));
    emitState(partyListStateCopyWith(state(), {.status = PartyListStatus::success,
                                               .message = party.partyName + uikit::tr2(kDeleteSuccessfully)}));
}

}  // namespace parties
