/*
 * Keeps the state of a party's details: the party's record, its totals and transactions for a date
 * range, and the voucher picked for opening. Each change of the party's record restarts the
 * watches of totals and transactions for the current range, and their callbacks write into a fresh
 * copy of the state, so neither undoes what the other stored. Opening a transaction loads its
 * voucher and menu permission first and raises the open flag last. The free functions map a
 * transaction's content key to its route and menu, and its amounts to a badge.
 */
#include "parties/state/party_details_cubit.h"

#include "uikit/number_format.h"
#include "parties/state/party_details_cubit_texts.h"

namespace parties {
namespace {
const QString kPaymentReceived = QStringLiteral("payment_received");
const QString kPartyPayment = QStringLiteral("party_payment");

// The kinds a party's row opens and the menu whose permission their details get; the details
// route is the kind's opener's.
struct OpenableKind {
    const char* contentKey;
    const char* menuKey;
};
constexpr OpenableKind kOpenableKinds[] = {
    {"sale", "sales"},
    {"sale_return", "sales_return"},
    {"payment_received", "payment_receive"},
    {"party_payment", "party_payment"},
    {"purchase", "purchase"},
    {"purchase_return", "purchase_return"},
};

// Gives a pointer into the static table, so it stays valid, or null for a kind that cannot be
// opened, such as the opening balances.
const OpenableKind* openableKind(const QString& contentKey) {
    for (const OpenableKind& kind : kOpenableKinds)
        if (contentKey == QLatin1String(kind.contentKey)) return &kind;
    return nullptr;
}

}  // namespace

// Both ends are handed on as they are, and the totals query includes both, so `to` has to be the
// last moment wanted and not the start of the next day.
std::pair<qint64, qint64> periodBoundsMs(const uikit::DateRange& range) {
    return {range.from.toMSecsSinceEpoch(), range.to.toMSecsSinceEpoch()};
}

const QStringList openingTransactionKeys{QStringLiteral("customer_opening"), QStringLiteral("supplier_opening")};

bool isOpeningTransactionKey(const QString& contentKey) { return openingTransactionKeys.contains(contentKey); }

// The table is asked before the openers, so a kind missing from it gets "/" even if an opener is
// registered for its key.
QString transactionDetailsRoute(const core::VoucherOpeners& openers, const QString& contentKey) {
    const core::VoucherOpener* opener = openableKind(contentKey) ? openers.find(contentKey) : nullptr;
    return opener ? opener->detailsRoute : QStringLiteral("/");
}

QString transactionMenuKey(const QString& contentKey) {
    const OpenableKind* kind = openableKind(contentKey);
    return kind ? QString::fromLatin1(kind->menuKey) : QString();
}

// The first amount above 0 decides, in the order due, advance, paid; an absent amount counts as 0.
// A sale with receivable 200 and cash 300 therefore shows 200 as due, not as paid.
TransactionBadge transactionStatusBadge(const books::VoucherTransaction& t, const QLocale& locale) {
    auto amount = [&locale](const uikit::Tx& label, double value) {
        return uikit::tr2(label) + QStringLiteral(": ") + uikit::formatTakaAmount(value, locale);
    };
    const double receivable = t.receivable.value_or(0), payable = t.payable.value_or(0);
    const double advanceReceive = t.advanceReceive.value_or(0), advancePay = t.advancePay.value_or(0);
    if (receivable > 0) return {amount(kBadgeDue, receivable), TransactionBadgeTone::negative};
    if (payable > 0) return {amount(kBadgeDue, payable), TransactionBadgeTone::negative};
    if (advanceReceive > 0) return {amount(kBadgeAdvancePaid, advanceReceive), TransactionBadgeTone::positive};
    if (advancePay > 0) return {amount(kBadgeAdvancePaid, advancePay), TransactionBadgeTone::positive};
    if (t.cash.value_or(0) > 0) return {uikit::tr2(kBadgePaid), TransactionBadgeTone::positive};
    return {uikit::tr2(kBadgeUnknown), TransactionBadgeTone::neutral};
}

// Only the party is followed here; totals and transactions start once its record has been read,
// with the date range the state holds then.
PartyDetailsCubit::PartyDetailsCubit(PartyDetailsSources sources, const Party& party, QObject* parent)
    : core::Cubit<PartyDetailsState>(PartyDetailsState{}, parent), sources_(std::move(sources)) {
    followPartyRecord(party);
}

// The callbacks capture `this`, so the watches are ended before the cubit goes.
PartyDetailsCubit::~PartyDetailsCubit() {
    partyWatch_.cancel();
    totalsWatch_.cancel();
    transactionsWatch_.cancel();
}

// Shows the given party at once and replaces it when the stored record arrives. The old watch is
// cancelled first so that it cannot write an earlier party over the new one.
void PartyDetailsCubit::followPartyRecord(const Party& party) {
    partyWatch_.cancel();
    PartyDetailsState next = state();
    next.party = party;
    emitState(next);
    partyWatch_ = sources_.parties.watchPartyWithBalance(party.id, [this](const std::optional<Party>& found) {
        // A removed party keeps showing as it was last read.
        if (!found) return;
        PartyDetailsState stored = state();
        stored.party = *found;
        emitState(stored);
        // Comes after the emit because both listeners take the party's id from the state.
        loadPartyDetails(state().dateRange);
    });
}

// The loading state goes out before the watches start, so a result that arrives early is not wiped
// by the reset of the ready flags. The previous totals and transactions stay in the state
// meanwhile; the flags tell that they are not yet those of the new range.
void PartyDetailsCubit::loadPartyDetails(const uikit::DateRange& range) {
    PartyDetailsState next = state();
    next.status = PartyDetailsStatus::loading;
    next.dateRange = range;
    next.totalsReady = false;
    next.transactionsReady = false;
    emitState(next);
    listenPartyTotals(range);
    listenPartyTransactions(range);
}

void PartyDetailsCubit::listenPartyTotals(const uikit::DateRange& range) {
    totalsWatch_.cancel();
    const auto [start, end] = periodBoundsMs(range);
    totalsWatch_ =
        sources_.parties.watchPartyTotals(state().party.id, start, end, [this](const PartyTotals& totals) {
            PartyDetailsState next = state();
            // Whichever of the two watches answers first sets success, so a reader that needs the
            // totals has to check totalsReady, and for the rows transactionsReady.
            next.status = PartyDetailsStatus::success;
            next.totals = totals;
            next.totalsReady = true;
            emitState(next);
        });
}

void PartyDetailsCubit::listenPartyTransactions(const uikit::DateRange& range) {
    transactionsWatch_.cancel();
    const auto [start, end] = periodBoundsMs(range);
    transactionsWatch_ = sources_.transactions.watchPartyTransactions(
        state().party.id, start, end, [this](const std::vector<books::VoucherTransaction>& rows) {
            PartyDetailsState next = state();
            next.status = PartyDetailsStatus::success;
            next.transactions = rows;
            next.transactionsReady = true;
            emitState(next);
        });
}

// Taken by value, so the transaction outlives the state's list it may come from, which the emits
// replace. The flag drops to false first and rises at the end, so picking the same row again is
// still a change for listeners.
void PartyDetailsCubit::openTransactionDetails(books::VoucherTransaction transaction) {
    PartyDetailsState closed = state();
    closed.openDetails = false;
    emitState(closed);
    // Compared by id alone: the same transaction picked twice in a row reuses the entry and
    // permission already in the state.
    const bool cached = state().selectedTransaction && state().selectedTransaction->id == transaction.id;
    if (!cached) {
        const QString key = transaction.transactionType ? transaction.transactionType->contentKey : QString();
        const QString reference = transaction.referenceNo.value_or(QString());
        const OpenableKind* kind = openableKind(key);
        const bool isPayment = key == kPaymentReceived || key == kPartyPayment;
        const auto loader = sources_.loaders.find(key);
        // A kind without a loader opens nothing; going on would reopen the voucher viewed before.
        if (!kind || (!isPayment && loader == sources_.loaders.end())) return;
        // For a payment the entry holds its id as a QString, for other kinds the loaded voucher.
        // It stays null when the reference is empty or the loader gives nothing, and the details
        // are opened all the same, so readers must expect null.
        std::shared_ptr<const std::any> entry;
        if (isPayment) {
            if (!reference.isEmpty()) entry = std::make_shared<const std::any>(reference);
        } else {
            const auto loaded = loader->second(reference);
            if (loaded.ok() && loaded.value()) entry = std::make_shared<const std::any>(*loaded.value());
        }
        // A failed read falls back to a default MenuPermission and does not stop the opening.
        const auto permission = sources_.menus.readMenuPermission(sources_.viewer, QString::fromLatin1(kind->menuKey));
        PartyDetailsState next = state();
        next.selectedTransaction = transaction;
        next.selectedEntry = entry;
        next.entryPermission = permission.ok() ? permission.value() : core::MenuPermission{};
        emitState(next);
    }
    // Copied again from the state so that the selection emitted above is kept.
    PartyDetailsState open = state();
    open.openDetails = true;
    emitState(open);
}

}  // namespace parties
