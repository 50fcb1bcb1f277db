#include "parties/state/party_details_cubit.h"

namespace parties {

std::pair<qint64, qint64> periodBoundsMs(const uikit::DateRange& range) {
    return {range.from.toMSecsSinceEpoch(), range.to.toMSecsSinceEpoch()};
}

PartyDetailsCubit::PartyDetailsCubit(PartyRepository& parties, const Party& party, QObject* parent)
    : core::Cubit<PartyDetailsState>(PartyDetailsState{}, parent), parties_(parties) {
    followPartyRecord(party);
}

PartyDetailsCubit::~PartyDetailsCubit() {
    partyWatch_.cancel();
    totalsWatch_.cancel();
}

void PartyDetailsCubit::followPartyRecord(const Party& party) {
    partyWatch_.cancel();
    PartyDetailsState next = state();
    next.party = party;
    emitState(next);
    partyWatch_ = parties_.watchPartyWithBalance(party.id, [this](const std::optional<Party>& found) {
        // A removed party keeps showing as it was last read.
        if (!found) return;
        PartyDetailsState stored = state();
        stored.party = *found;
        emitState(stored);
        loadPartyDetails(state().dateRange);
    });
}

void PartyDetailsCubit::loadPartyDetails(const uikit::DateRange& range) {
    PartyDetailsState next = state();
    next.status = PartyDetailsStatus::loading;
    next.dateRange = range;
    emitState(next);
    listenPartyTotals(range);
}

void PartyDetailsCubit::listenPartyTotals(const uikit::DateRange& range) {
    totalsWatch_.cancel();
    const auto [start, end] = periodBoundsMs(range);
    totalsWatch_ = parties_.watchPartyTotals(state().party.id, start, end, [this](const PartyTotals& totals) {
        PartyDetailsState next = state();
        next.status = PartyDetailsStatus::success;
        next.totals = totals;
        emitState(next);
    });
}

}  // namespace parties
