#pragma once
// The state object of the party details: the party as the database keeps it, and its voucher
// totals over the chosen period, both followed as the database changes.
#include "core/foundation/cubit.h"
#include "parties/data/party_models.h"
#include "parties/data/party_repository.h"
#include "uikit/dates.h"

namespace parties {

enum class PartyDetailsStatus { loading, success };

struct PartyDetailsState {
    PartyDetailsStatus status = PartyDetailsStatus::loading;
    uikit::DateRange dateRange = uikit::todayFilterRange();
    PartyTotals totals{};
    Party party{};
    bool operator==(const PartyDetailsState&) const = default;
};

// The inclusive bounds of a period in milliseconds (microseconds divided, rounded down).
std::pair<qint64, qint64> periodBoundsMs(const uikit::DateRange& range);

class PartyDetailsCubit : public core::Cubit<PartyDetailsState> {
    Q_OBJECT
public:
    PartyDetailsCubit(PartyRepository& parties, const Party& party, QObject* parent = nullptr);
    ~PartyDetailsCubit() override;

    void followPartyRecord(const Party& party);
    void loadPartyDetails(const uikit::DateRange& range);
    void listenPartyTotals(const uikit::DateRange& range);

private:
    PartyRepository& parties_;
    database::engine::WatchSubscription partyWatch_;
    database::engine::WatchSubscription totalsWatch_;
};

}  // namespace parties
