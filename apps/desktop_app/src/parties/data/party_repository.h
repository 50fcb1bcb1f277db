#pragma once
// Parties with their balances (from the server's "party_balance_summary"), their phones, the
// check before a delete, and the writes of a party with its opening-balance money row, each one
// batch. Lists are scoped to the given business.
#include "books/data/transaction_repository.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/paged_query.h"
#include "database/engine/picker_search.h"
#include "database/engine/repository_result.h"
#include "parties/data/party_models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace parties {

// Which parties the party list shows by their balance: all, due (above 0) or advance (below 0).
enum class PartyBalanceFilter { all, due, advance };

// The party list's header and footer: the count of the listed parties (searched and filtered) and
// the receivable and payable totals over every party of the business.
struct PartyListSummary {
    int count = 0;
    double receivable = 0;
    double payable = 0;
    friend bool operator==(const PartyListSummary&, const PartyListSummary&) = default;
};

class PartyRepository {
public:
    using PartiesCallback = std::function<void(const QList<Party>&)>;
    using PhonesCallback = std::function<void(const QStringList&)>;
    using PartyCallback = std::function<void(const std::optional<Party>&)>;
    using TotalsCallback = std::function<void(const PartyTotals&)>;
    using ListSummaryCallback = std::function<void(const PartyListSummary&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit PartyRepository(database::engine::DatabaseClient& client);
    database::engine::DatabaseClient& client() const { return client_; }

    // Parties joined with their type (inner) and summary (outer); callers append WHERE / ORDER BY.
    static QString selectPartiesWithBalance();
    // The parties of one business (bound first) by name, with their balances.
    static QString partiesByNameQuery();
    // The statement that answers "count" 1 while any row other than the server's summary names the party.
    static QString partyInUseQuery();
    // A party picker's page for a typed text: the parties of the business (bound first) whose name
    // or phone matches, with their balances, at most `limit`: ranked as the drop-down ranks them,
    // or, for `containsEither`, those whose name or phone contains the text, by name.
    struct SearchQuery {
        QString sql;
        QVariantList params;
    };
    // With `leaveOutGeneral` the general parties (phone "N/A") are not offered.
    static SearchQuery partySearchQuery(const QString& businessId, const QString& text,
                                        database::engine::PickerRanking ranking, int limit = kPickerPage,
                                        bool leaveOutGeneral = false);
    // The general parties (phone "N/A") of the business (bound first), by name: a handful at most.
    static QString generalPartiesQuery();
    static constexpr int kPickerPage = 50;
    static int partyInUseParameterCount();

    // The party list read in pages: the parties of the business in name order (plain balance form),
    // those whose lower-cased name or phone holds the lower-cased `search` (all for an empty one)
    // and that pass the balance filter; its count statement answers the summary.
    static database::engine::PagedQuerySpec partyListQuery(const QString& businessId, PartyBalanceFilter filter,
                                                           const QString& search);
    // The total receivable (or payable) list in pages: the parties that owe the business (or that it
    // owes), by name, in the split balance form; its count statement answers the count and the sum
    // of their receivables (or payables).
    static database::engine::PagedQuerySpec partyBalanceListQuery(const QString& businessId, bool receivables);
    // A page of `partyListQuery` as parties in the plain balance form, or of `partyBalanceListQuery`
    // in the split form.
    static std::vector<Party> partiesOfPage(const database::engine::QueryResult& page);
    static std::vector<Party> splitPartiesOfPage(const database::engine::QueryResult& page);
    PartyListSummary readPartyListSummary(const database::engine::PagedQuerySpec& query) const;
    // The summary now and again after every commit to a table the list reads.
    [[nodiscard]] database::engine::WatchSubscription watchPartyList(const database::engine::PagedQuerySpec& query,
                                                                     ListSummaryCallback onData,
                                                                     ErrorCallback onError = {}) const;
    // The parties that owe the business, by name, read once (the due SMS of the whole list).
    database::RepositoryResult<QList<Party>> readDueParties(const QString& businessId) const;

    // Plain balance form, by name.
    [[nodiscard]] database::engine::WatchSubscription watchPartiesByName(const QString& businessId,
                                                                         PartiesCallback onData,
                                                                         ErrorCallback onError = {}) const;
    // Split balance form: with receivables the parties that owe the business, else those it owes.
    [[nodiscard]] database::engine::WatchSubscription watchPartiesWithBalance(const QString& businessId,
                                                                              bool receivables, PartiesCallback onData,
                                                                              ErrorCallback onError = {}) const;
    // The picker's page for a typed text (partySearchQuery), again on every change of the parties
    // or their balances.
    [[nodiscard]] database::engine::WatchSubscription watchPartySearch(const QString& businessId, const QString& text,
                                                                       database::engine::PickerRanking ranking,
                                                                       PartiesCallback onData,
                                                                       ErrorCallback onError = {},
                                                                       int limit = kPickerPage,
                                                                       bool leaveOutGeneral = false) const;
    // The general parties with their balances, by name, again on every change.
    [[nodiscard]] database::engine::WatchSubscription watchGeneralParties(const QString& businessId,
                                                                          PartiesCallback onData,
                                                                          ErrorCallback onError = {}) const;
    [[nodiscard]] database::engine::WatchSubscription watchPartyPhones(const QString& businessId, PhonesCallback onData,
                                                                       ErrorCallback onError = {}) const;
    // One party in the plain balance form, again on every change; none once it is gone.
    [[nodiscard]] database::engine::WatchSubscription watchPartyWithBalance(const QString& partyId,
                                                                            PartyCallback onData,
                                                                            ErrorCallback onError = {}) const;
    // The party's totals of the vouchers dated within [startMs, endMs] (both bounds included).
    static QString partyTotalsQuery();
    [[nodiscard]] database::engine::WatchSubscription watchPartyTotals(const QString& partyId, qint64 startMs,
                                                                       qint64 endMs, TotalsCallback onData,
                                                                       ErrorCallback onError = {}) const;
    // The same phones read once, now.
    database::RepositoryResult<QStringList> readPartyPhones(const QString& businessId) const;
    // One party in the plain form; an unknown id is a failure.
    database::RepositoryResult<Party> getPartyWithBalance(const QString& partyId) const;
    // The "party_types" row of the kind.
    database::RepositoryResult<QString> getPartyType(PartyType type) const;
    // The money-row type of the kind's opening balance; refused while it has not been synced.
    database::RepositoryResult<books::TransactionTypeModel> openingTransactionType(PartyType type) const;
    database::RepositoryResult<bool> partyInUse(const QString& partyId) const;

    database::RepositoryResult<> insertParty(const Party& party,
                                             const std::optional<books::VoucherTransaction>& openingTransaction = {});
    database::RepositoryResult<> updateParty(const Party& party, const PartyOpeningChange& opening = {});
    // Refused while the party is named by any voucher, payment, order, opening entry, reuse record
    // or warranty (and when that check cannot run); otherwise deletes its opening rows and itself.
    database::RepositoryResult<> deleteParty(const QString& partyId, const QStringList& transactionIds);

private:
    database::engine::DatabaseClient& client_;
    books::TransactionRepository transactions_;
    const core::Logger& logger_;
};

}  // namespace parties
