/*
 * Turns database watches on payments and party balances into screen states. Each cubit copies its
 * current state, changes a few fields and emits the whole copy, so a late answer keeps what other
 * calls have set meanwhile. Lists reload by replacing their watch, and rows enter the state only
 * through the watch callbacks, so a delete reports its outcome but leaves the list itself to the
 * watch. Menu permissions are read once, in the constructors.
 */
#include "parties/state/payment_list_cubits.h"

#include "books/data/voucher_removal.h"
#include "core/foundation/logger.h"
#include "uikit/l10n.h"
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

#include <cmath>
#include <utility>

namespace parties {

namespace {
// Both texts begin with a space because the invoice number is put in front: "INV-7" gives "INV-7
// Delete Successfully".
constexpr uikit::Tx kPaymentDeleted{" Delete Successfully", " সফলভাবে ডিলিট হয়েছে"};

// A watch error goes to the log alone. Status and rows stay as they were, so a list whose first
// read fails keeps showing its loading status.
void logWatchError(const char* what, const QString& error) {
    core::Logger::get(QStringLiteral("PaymentLists")).severe(QString::fromLatin1(what), error);
}
}  // namespace

qint64 floorMillis(const QDateTime& at) {
    // QDateTime holds milliseconds already; the floor matters only for finer sources.
    return at.toMSecsSinceEpoch();
}

QString paymentListStatusText(PaymentListStatus status) {
    // The names are indexed by the enum's value and must keep its order: loading is 1 and gives
    // "PaymentListStatus.loading". A new status needs its name at the same position.
    static const char* names[] = {"initial", "loading", "success"};
    return QStringLiteral("PaymentListStatus.") + QString::fromLatin1(names[static_cast<int>(status)]);
}

QString paymentDetailsStatusText(PaymentDetailsStatus status) {
    static const char* names[] = {"loading", "success", "failure"};
    return QStringLiteral("PaymentDetailsStatus.") + QString::fromLatin1(names[static_cast<int>(status)]);
}

double PaymentListState::total() const {
    double sum = 0;
    for (const PartyPayment& p : payments) sum += p.amount;
    return sum;
}

PaymentListCubit::PaymentListCubit(PaymentRepository& payments, books::TransactionRepository& transactions,
                                   QString businessId, PaymentType type, QObject* parent)
    : Cubit(PaymentListState{}, parent),
      payments_(payments),
      transactions_(transactions),
      businessId_(std::move(businessId)),
      type_(type) {
    // The range is in the state before the watch starts, while the status stays at its default,
    // loading, until the first answer arrives.
    PaymentListState first;
    first.dateRange = uikit::todayFilterRange();
    emitState(first);
    loadPaymentList(first.dateRange);
}

void PaymentListCubit::loadPaymentList(const uikit::DateRange& range) {
    PaymentListState s = state();
    s.dateRange = range;
    emitState(std::move(s));
    // The former period's subscription is let go before the next watch is made, so the two never
    // feed the same state side by side.
    watch_ = {};
    PaymentFilter filter{.start = floorMillis(range.from), .end = floorMillis(range.to), .type = type_};
    watch_ = payments_.watchPartyPayments(
        businessId_, filter,
        [this](const std::vector<PartyPayment>& list) {
            // Taken from the state at the time of the answer, not of the load, so a search typed
            // in between survives.
            PaymentListState n = state();
            n.payments = list;
            // Ends the loading. An answer that comes after a delete also turns its success back to
            // initial, while the message stays.
            n.status = PaymentListStatus::initial;
            emitState(std::move(n));
        },
        [](const QString& error) { logWatchError("watchPartyPayments failed", error); });
}

void PaymentListCubit::searchPaymentList(const QString& text) {
    PaymentListState s = state();
    s.isSearching = !text.isEmpty();
    // Clearing the text ends the search: shown() then returns the full list again.
    if (text.isEmpty()) {
        s.filteredPayments.clear();
        s.searchText.clear();
        return emitState(std::move(s));
    }
    const QString q = text.toLower();
    s.filteredPayments.clear();
    // Matches in any letter case on the invoice number or the party's name: "ra" finds invoice
    // "RA-12" and party "Karim Rahman". A payment without a party can match by its invoice number
    // only.
    for (const PartyPayment& p : s.payments)
        if (p.invoiceNo.toLower().contains(q) || (p.party && p.party->partyName.toLower().contains(q)))
            s.filteredPayments.push_back(p);
    s.searchText = text;
    emitState(std::move(s));
}

// The payment is taken by value because the emits below replace the state, and with it the list
// that the caller's element may belong to.
void PaymentListCubit::deletePaymentFromList(PartyPayment payment) {
    PaymentListState s = state();
    s.status = PaymentListStatus::loading;
    s.message.clear();
    s.failed = false;
    emitState(s);
    auto fail = [this](const QString& text) {
        // A failed delete ends the loading; the screen shows the text in red.
        PaymentListState f = state();
        f.status = PaymentListStatus::initial;
        f.message = text;
        f.failed = true;
        emitState(std::move(f));
    };
    // Stays empty for a payment without an installment. Otherwise a copy with isCredit off goes to
    // the delete, and the payment's own installment is left unchanged.
    std::optional<books::SaleInstallment> installment;
    if (payment.saleInstallment) {
        installment = payment.saleInstallment;
        installment->isCredit = false;
    }
    // The transaction ids handed to the callback go into the same deletePayment call as the
    // payment and its installment, so the repository gets all three together.
    const auto deleted = books::removeWithTransactions(transactions_, payment.id, [&](const QStringList& ids) {
        return payments_.deletePayment(payment.id, installment, ids);
    });
    if (!deleted.ok()) return fail(deleted.failureText());
    emitState(uikit::withStatus(state(), PaymentListStatus::success, payment.invoiceNo + uikit::tr2(kPaymentDeleted)));
}

// Drops the sign of the chosen sum, so a sum of -250 is shown as 250.
double TotalBalanceListState::total(bool receivable) const {
    return std::abs(receivable ? summary.receivable : summary.payable);
}

// One query object serves both sides: its spec feeds the watch and its rows feed readRows, so the
// summary and the pages follow the same selection.
TotalBalanceListCubit::TotalBalanceListCubit(PartyRepository& parties, core::MenuRepository& menus,
                                             core::MenuViewer viewer, bool receivable, QObject* parent)
    : Cubit(TotalBalanceListState{}, parent),
      receivable_(receivable),
      query_(std::make_shared<const database::engine::PagedQuery>(
          parties.client(), PartyRepository::partyBalanceListQuery(viewer.businessId, receivable))) {
    // Each commit to the parties or their balances answers the count and sum again; the screen
    // re-reads the rows it shows.
    watch_ = parties.watchPartyList(
        query_->spec(),
        [this](const PartyListSummary& summary) {
            TotalBalanceListState n = state();
            n.summary = summary;
            n.status = TotalBalanceListStatus::initial;
            n.message.clear();
            // Makes the state differ even when count and sums are equal, as after a change of a
            // party's name.
            ++n.revision;
            emitState(std::move(n));
        },
        [](const QString& error) { logWatchError("watchPartyList failed", error); });
    const auto permission =
        menus.readMenuPermission(viewer, receivable ? QStringLiteral("payment_receive") : QStringLiteral("party_payment"));
    // A failed read leaves the default permission in place and does not disturb the list.
    if (permission.ok()) {
        TotalBalanceListState n = state();
        n.permission = permission.value();
        emitState(std::move(n));
    }
}

std::vector<Party> TotalBalanceListCubit::readRows(int offset, int limit) const {
    return PartyRepository::splitPartiesOfPage(query_->rows(offset, limit));
}

double TotalPaymentState::total() const {
    double sum = 0;
    for (const PartyPayment& p : payments) sum += p.amount;
    return sum;
}

TotalPaymentCubit::TotalPaymentCubit(PaymentRepository& payments, core::MenuRepository& menus, core::MenuViewer viewer,
                                     PaymentType type, std::optional<uikit::DateRange> range,
                                     std::optional<QString> partyId, std::optional<QString> mode, QObject* parent)
    : Cubit(TotalPaymentState{}, parent),
      payments_(payments),
      businessId_(viewer.businessId),
      type_(type),
      partyId_(std::move(partyId)),
      mode_(std::move(mode)) {
    TotalPaymentState first;
    first.dateRange = range.value_or(uikit::todayFilterRange());
    // Must be in the state before the load below, which reads the flag from there. Without a range
    // the state still carries today's dates, but they don't limit the rows.
    first.dateWiseFilter = range.has_value();
    emitState(first);
    loadTotalPayments(first.dateRange);
    const auto permission = menus.readMenuPermission(
        viewer, type == PaymentType::party ? QStringLiteral("party_payment") : QStringLiteral("payment_receive"));
    if (permission.ok()) {
        TotalPaymentState n = state();
        n.permission = permission.value();
        emitState(std::move(n));
    }
}

// Changes the flag only. The running watch keeps its filter until loadTotalPayments is called
// again.
void TotalPaymentCubit::setDateWiseFilter(bool on) {
    emitState(uikit::withMember(state(), &TotalPaymentState::dateWiseFilter, on));
}

void TotalPaymentCubit::loadTotalPayments(const uikit::DateRange& range) {
    TotalPaymentState s = state();
    s.dateRange = range;
    emitState(std::move(s));
    watch_ = {};
    PaymentFilter filter{.type = type_, .partyId = partyId_, .payModeKey = mode_};
    // With the filter off, start and end stay unset and payments of all dates are listed, though
    // the state holds the new range.
    if (state().dateWiseFilter) {
        filter.start = floorMillis(range.from);
        filter.end = floorMillis(range.to);
    }
    watch_ = payments_.watchPartyPayments(
        businessId_, filter,
        [this](const std::vector<PartyPayment>& list) {
            TotalPaymentState n = state();
            n.payments = list;
            emitState(std::move(n));
        },
        [](const QString& error) { logWatchError("watchPartyPayments failed", error); });
}

PaymentDetailsCubit::PaymentDetailsCubit(PaymentRepository& payments, QString businessId, QString paymentId,
                                         CreatorNameLookup creator, QObject* parent)
    : Cubit(PaymentDetailsState{}, parent), creator_(std::move(creator)) {
    // The watch starts after creator_ is set, since its callback uses the lookup.
    watchPaymentDetails(payments, businessId, paymentId);
}

void PaymentDetailsCubit::watchPaymentDetails(PaymentRepository& payments, const QString& businessId,
                                              const QString& paymentId) {
    watch_ = payments.watchPartyPaymentById(
        businessId, paymentId,
        [this](const std::optional<PartyPayment>& payment) {
            PaymentDetailsState n = state();
            if (!payment) {
                // The last view stays on screen.
                n.status = PaymentDetailsStatus::failure;
                return emitState(std::move(n));
            }
            // The callback's value is const, so the name is put into a copy.
            PartyPayment shown = *payment;
            // Without a user-business row for the creator the payment still shows, nameless.
            shown.createdByName = (creator_ ? creator_(payment->stamp.createdBy) : std::nullopt).value_or(QString());
            n.payment = std::move(shown);
            // Also ends an earlier failure when the payment can be read again.
            n.status = PaymentDetailsStatus::success;
            emitState(std::move(n));
        },
        [](const QString& error) { logWatchError("watchPartyPaymentById failed", error); });
}

// The returned function keeps a plain pointer to the client, so the client must outlive it and any
// cubit that holds it.
CreatorNameLookup userBusinessNameLookup(database::engine::DatabaseClient& client) {
    database::engine::DatabaseClient* db = &client;
    return [db](const QString& userId) -> std::optional<QString> {
        try {
            const auto row = db->getFirstOrNull(
                QStringLiteral("SELECT \"user_name\" FROM \"user_business\" WHERE \"user_id\" = ? LIMIT 1"), {userId});
            if (!row || row->value(0).isNull()) return std::nullopt;
            return row->value(0).toString();
        } catch (...) {
            // The lookup runs inside the details watch's callback. A failing query counts as no
            // name here, so the payment still reaches the screen.
            return std::nullopt;
        }
    };
}

}  // namespace parties
