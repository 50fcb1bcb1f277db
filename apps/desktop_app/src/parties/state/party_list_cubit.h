#pragma once
// The state object of the party list: the parties of the business by name, searched and filtered
// by balance in SQL and read in pages, the count and the footer totals, and the delete of one party.
#include "books/data/transaction_repository.h"
#include "core/foundation/cubit.h"
#include "database/engine/paged_query.h"
#include "parties/data/party_models.h"
#include "parties/data/party_repository.h"
#include "uikit/labels.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace parties {

enum class PartyListStatus { loading, success, failure };

struct PartyListState {
    PartyListStatus status = PartyListStatus::loading;
    QString message{};
    bool isSearching = false;
    bool isFiltering = false;
    // all, due or advance.
    uikit::OptionKey filter = uikit::OptionKey::all;
    QString searchText{};
    // The count of the shown parties; the receivable and payable totals over every party.
    PartyListSummary summary{};
    // Grows with every answer of the list: the screen re-reads the rows it shows.
    quint64 revision = 0;
    // Grows with every new search or filter: the screen reads the list from its start.
    quint64 generation = 0;
    bool operator==(const PartyListState&) const = default;
};

// The list's filter choice as the balance test (anything else: all).
PartyBalanceFilter partyBalanceFilterOf(uikit::OptionKey filter);
// The general party has no row actions.
bool isGeneralParty(const Party& party);

class PartyListCubit : public core::Cubit<PartyListState> {
    Q_OBJECT
public:
    PartyListCubit(PartyRepository& parties, books::TransactionRepository& transactions, QString businessId,
                   QObject* parent = nullptr);
    ~PartyListCubit() override;

    void loadPartyList();
    void applyPartyFilter(uikit::OptionKey filter, const QString& searchText);
    // Reads the party's money rows and deletes it on the database's workers; the state says how it went.
    void deletePartyFromList(const Party& party);

    // The list as the state's search and filter select it, read in pages.
    std::shared_ptr<const database::engine::PagedQuery> query() const { return query_; }
    // Its rows [offset, offset + limit); throws as the database does.
    std::vector<Party> readRows(int offset, int limit) const;
    // Every party that owes the business, whatever the search and filter, in list order, read on
    // the database's workers and handed over on this object's thread; none (with the failure in
    // the state) when they cannot be read.
    void readDueParties(std::function<void(const QList<Party>&)> onDue);

private:
    void watchList(uikit::OptionKey filter, const QString& searchText);
    void onSummary(const PartyListSummary& summary);
    void fail(const QString& message);
    PartyRepository& parties_;
    books::TransactionRepository& transactions_;
    QString businessId_;
    std::shared_ptr<const database::engine::PagedQuery> query_;
    database::engine::WatchSubscription watch_;
    // Another search or filter waits for its first answer.
    bool newList_ = false;
};

}  // namespace parties
