#pragma once
// The state object of the party list: every party of the business by name, the search and the
// balance filter over them, the footer totals, and the delete of one party.
#include "cash/data/transaction_repository.h"
#include "core/foundation/cubit.h"
#include "parties/data/party_models.h"
#include "parties/data/party_repository.h"
#include "uikit/labels.h"

#include <QList>
#include <QString>

namespace parties {

enum class PartyListStatus { loading, success, failure };

struct PartyListState {
    PartyListStatus status = PartyListStatus::loading;
    QString message{};
    QList<Party> parties{};
    bool isSearching = false;
    bool isFiltering = false;
    QList<Party> filteredParties{};
    // all, due or advance.
    uikit::OptionKey filter = uikit::OptionKey::all;
    QString searchText{};
    bool operator==(const PartyListState&) const = default;

    // The parties the table shows.
    const QList<Party>& visibleParties() const {
        return isSearching || isFiltering ? filteredParties : parties;
    }
};

struct PartyListChange {
    std::optional<PartyListStatus> status;
    std::optional<QString> message;
    std::optional<QList<Party>> parties;
    std::optional<bool> isSearching, isFiltering;
    std::optional<QList<Party>> filteredParties;
    std::optional<uikit::OptionKey> filter;
    std::optional<QString> searchText;
};
PartyListState partyListStateCopyWith(const PartyListState& state, const PartyListChange& change);

// The footer: Σ|balance| of the receivable parties and of the others, over every party.
struct PartyListTotals {
    double receivable = 0;
    double payable = 0;
    bool operator==(const PartyListTotals&) const = default;
};
PartyListTotals partyListTotals(const QList<Party>& parties);
// The parties that owe the business, in list order.
QList<Party> duePartiesOf(const QList<Party>& parties);
// Whether a party passes the balance filter and the (already lower-cased) search text.
bool partyMatches(const Party& party, uikit::OptionKey filter, const QString& lowerSearch);
// The general party has no row actions.
bool isGeneralParty(const Party& party);

class PartyListCubit : public core::Cubit<PartyListState> {
    Q_OBJECT
public:
    PartyListCubit(PartyRepository& parties, cash::TransactionRepository& transactions, QString businessId,
                   QObject* parent = nullptr);
    ~PartyListCubit() override;

    void loadPartyList();
    void applyPartyFilter(uikit::OptionKey filter, const QString& searchText);
    void deletePartyFromList(const Party& party);

private:
    PartyRepository& parties_;
    cash::TransactionRepository& transactions_;
    QString businessId_;
    database::engine::WatchSubscription watch_;
};

}  // namespace parties
