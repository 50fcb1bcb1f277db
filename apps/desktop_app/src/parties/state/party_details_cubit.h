#pragma once
// The state object of the party details: the party as the database keeps it, its voucher totals
// and its transactions over the chosen period, all followed as the database changes, and the
// voucher behind a transaction, loaded to open its details page.
#include "books/data/transaction_repository.h"
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "parties/data/party_models.h"
#include "parties/data/party_repository.h"
#include "core/navigation/menu_repository.h"
#include "core/navigation/voucher_openers.h"
#include "uikit/dates.h"
#include "uikit/l10n.h"

#include <QStringList>

#include <any>
#include <map>
#include <memory>
#include <vector>

namespace parties {

enum class PartyDetailsStatus { loading, success };

struct PartyDetailsState {
    PartyDetailsStatus status = PartyDetailsStatus::loading;
    uikit::DateRange dateRange = uikit::todayFilterRange();
    PartyTotals totals{};
    Party party{};
    std::vector<books::VoucherTransaction> transactions{};
    std::optional<books::VoucherTransaction> selectedTransaction{};
    // The voucher loaded for the selected transaction, as its details route takes it.
    std::shared_ptr<const std::any> selectedEntry{};
    bool openDetails = false;
    core::MenuPermission entryPermission{};
    // Whether each stream has answered since the last period or party change.
    bool totalsReady = false;
    bool transactionsReady = false;
    bool operator==(const PartyDetailsState&) const = default;
};

// The inclusive bounds of a period in milliseconds (microseconds divided, rounded down).
std::pair<qint64, qint64> periodBoundsMs(const uikit::DateRange& range);

// The content keys of a party's opening-balance rows, which have no details page.
extern const QStringList openingTransactionKeys;
bool isOpeningTransactionKey(const QString& contentKey);
// The details route of a voucher kind a party's row opens, its area's opener's; "/" for a kind
// without one.
QString transactionDetailsRoute(const core::VoucherOpeners& openers, const QString& contentKey);
// The menu whose permission the details page of the kind gets; empty for a kind without one.
QString transactionMenuKey(const QString& contentKey);

// The badge of a transaction's payment state, by the first rule that holds.
enum class TransactionBadgeTone { positive, negative, neutral };
struct TransactionBadge {
    QString text;
    TransactionBadgeTone tone = TransactionBadgeTone::neutral;
    bool operator==(const TransactionBadge&) const = default;
};
TransactionBadge transactionStatusBadge(const books::VoucherTransaction& transaction, const QLocale& locale);

// Reads the voucher a transaction names (its reference number); none when it does not exist.
using VoucherLoader = std::function<database::RepositoryResult<std::optional<std::any>>(const QString& referenceNo)>;

struct PartyDetailsSources {
    PartyRepository& parties;
    books::TransactionRepository& transactions;
    core::MenuRepository& menus;
    core::MenuViewer viewer;
    // By content key; a payment kind needs none (its reference number is the entry), and a kind
    // whose loader is not given opens nothing.
    std::map<QString, VoucherLoader> loaders;
};

class PartyDetailsCubit : public core::Cubit<PartyDetailsState> {
    Q_OBJECT
public:
    PartyDetailsCubit(PartyDetailsSources sources, const Party& party, QObject* parent = nullptr);
    ~PartyDetailsCubit() override;

    void followPartyRecord(const Party& party);
    void loadPartyDetails(const uikit::DateRange& range);
    void listenPartyTotals(const uikit::DateRange& range);
    void listenPartyTransactions(const uikit::DateRange& range);
    // Loads the transaction's voucher (once per transaction) and asks for its page to open. By value:
    // a row of the state's own list would not outlive the first state change.
    void openTransactionDetails(books::VoucherTransaction transaction);

private:
    PartyDetailsSources sources_;
    database::engine::WatchSubscription partyWatch_;
    database::engine::WatchSubscription totalsWatch_;
    database::engine::WatchSubscription transactionsWatch_;
};

}  // namespace parties
