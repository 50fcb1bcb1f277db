/*
 * Keeps the state of owner cash-in and cash-out: the entry form, the list of a period and the list
 * that can also run without dates. One flag, isCashIn_, picks the repository, the transaction type
 * and the texts, while both kinds travel as plain OwnerCashEntry records between. In the form,
 * each pay mode list sets the selection and its cash in hand, and a save checks them, handles the
 * image, finds or starts the money row and writes both. entry_ must match what is stored, because
 * the cash in hand is corrected by its amount.
 */
#include "cash/state/owner_cash_cubits.h"

#include "books/data/voucher_removal.h"
#include "cash/state/cash_state_texts.h"

#include "uikit/dates.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"

#include <cmath>
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

namespace cash {

namespace {

// Rounding to whole cents removes the drift of doubles before a comparison: 1.1 + 2.2 and 3.3 both
// give 330.
qint64 amountCents(double value) { return std::llround(value * 100.0); }

// Each element is converted to OwnerCashEntry as it is copied, which lets both kinds share one
// callback and one state type.
template <typename Entry>
std::vector<OwnerCashEntry> plainEntries(const std::vector<Entry>& list) {
    return std::vector<OwnerCashEntry>(list.begin(), list.end());
}

// The watch of one kind, each list handed on as plain records.
database::engine::WatchSubscription watchOwnerCash(bool isCashIn, OwnerCashInRepository& cashIn,
                                                   OwnerCashOutRepository& cashOut, const QString& businessId,
                                                   std::optional<qint64> from, std::optional<qint64> to,
                                                   std::function<void(std::vector<OwnerCashEntry>)> onList) {
    // onList is captured by copy because the watch can call it after this function has returned.
    // An empty from or to is passed on as no bound on that side.
    if (isCashIn)
        return cashIn.watchOwnerCashIn(businessId, from, to, [onList](const std::vector<OwnerCashInEntry>& list) {
            onList(plainEntries(list));
        });
    return cashOut.watchOwnerCashOut(businessId, from, to, [onList](const std::vector<OwnerCashOutEntry>& list) {
        onList(plainEntries(list));
    });
}

}  // namespace

// Returns the first problem found, or nothing when the amount may be used. Cash-in has no upper
// limit, so cashInHand matters for cash-out only.
std::optional<QString> ownerCashAmountValidator(const QString& text, bool isCashIn, double cashInHand) {
    if (text.trimmed().isEmpty()) return uikit::tr2(texts::amountRequired);
    const std::optional<double> value = uikit::parseAmountText(text.trimmed(), 2);
    if (!value) return uikit::tr2(texts::invalidAmount);
    if (!std::isfinite(*value)) return uikit::tr2(texts::invalidInfiniteAmount);
    if (*value <= 0.0) return uikit::tr2(texts::amountAboveZero);
    // With 50.00 in hand, taking out 50.00 passes (5000 against 5000) and 50.01 is refused (5001
    // against 5000).
    if (!isCashIn && amountCents(*value) > amountCents(cashInHand)) return uikit::tr2(texts::cashOutAboveCashInHand);
    return std::nullopt;
}

// An empty list gives 0.
double totalOwnerCashAmount(const std::vector<OwnerCashEntry>& entries) {
    double total = 0.0;
    for (const OwnerCashEntry& e : entries) total += e.amount;
    return total;
}

// The opening state is built before the members, so it can read the edited parameter before
// edited_ takes it over by move. entry_ starts as the edited record, which cashInHandOf relies on
// from the first pay mode list.
OwnerCashInOutEntryCubit::OwnerCashInOutEntryCubit(OwnerCashInRepository& cashIn, OwnerCashOutRepository& cashOut,
                                                   books::TransactionRepository& transactions,
                                                   settings::PayModeRepository& payModes, CashBookFiles files,
                                                   CashBookSession session, std::optional<OwnerCashEntry> edited,
                                                   bool isCashIn, Clock now, QObject* parent)
    : core::Cubit<OwnerCashInOutEntryState>(
          OwnerCashInOutEntryState{.date = edited ? uikit::epochMillisToDateTime(edited->date) : uikit::nowDateTime(),
                                   .amount = edited ? edited->amount : 0.0,
                                   .note = edited ? edited->note.value_or(QString()) : QString()},
          parent),
      cashIn_(cashIn),
      cashOut_(cashOut),
      transactions_(transactions),
      payModes_(payModes),
      files_(std::move(files)),
      session_(std::move(session)),
      edited_(std::move(edited)),
      entry_(edited_),
      isCashIn_(isCashIn),
      now_(now ? std::move(now) : Clock([] { return uikit::nowEpochMillis(); })),
      openedDate_(state().date) {
    payModesWatch_ =
        payModes_.watchPayModes([this](const std::vector<settings::PayMode>& list) { onPayModes(list); });
    // The copy is taken after the watch has started, so a pay mode list delivered by then is kept
    // and not overwritten by the emit below.
    OwnerCashInOutEntryState s = state();
    s.status = OwnerCashInOutEntryStatus::initial;
    if (edited_) {
        // Kept so that saving with an unchanged image writes the same attachment name again.
        if (edited_->attachment) storedAttachmentName_ = *edited_->attachment;
        s.attachmentPath = attachmentPathOf(files_, edited_->attachment);
    }
    emitState(s);
}

OwnerCashInOutEntryCubit::~OwnerCashInOutEntryCubit() = default;

// Gives the balance as it would be without the stored record, so an edit is not measured against
// its own effect. With a balance of 500 and a stored amount of 200, a cash-in gives 300 and a
// cash-out gives 700. Other pay modes are returned uncorrected, and a missing balance counts as 0.
double OwnerCashInOutEntryCubit::cashInHandOf(const settings::PayMode& payMode) const {
    double balance = payMode.balance.value_or(0.0);
    // The stored record has moved its pay mode's balance already.
    if (entry_ && payMode.id == entry_->paymentModeId) balance += isCashIn_ ? -entry_->amount : entry_->amount;
    return balance;
}

void OwnerCashInOutEntryCubit::onPayModes(const std::vector<settings::PayMode>& list) {
    OwnerCashInOutEntryState s = state();
    s.payModes = list;
    // Clearing the selection first means that an edited entry whose pay mode is not in the list
    // ends with none selected and 0 in hand. saveOwnerCash then asks for a pay mode.
    s.selectedPayMode = {};
    if (!edited_ && !list.empty()) {
        s.selectedPayMode = settings::findCashPayMode(list);
    } else if (edited_) {
        for (const settings::PayMode& m : list)
            if (m.id == edited_->paymentModeId) {
                s.selectedPayMode = m;
                break;
            }
    }
    s.cashInHand = s.selectedPayMode.id.isEmpty() ? 0.0 : cashInHandOf(s.selectedPayMode);
    emitState(s);
}

// Members left unset in fields keep their value. A pay mode always brings its own cash in hand
// along, since the amount check on save reads the figure from the state.
void OwnerCashInOutEntryCubit::changeOwnerCashFields(const OwnerCashFields& fields) {
    OwnerCashInOutEntryState s = state();
    if (fields.payMode) {
        s.cashInHand = cashInHandOf(*fields.payMode);
        s.selectedPayMode = *fields.payMode;
    }
    if (fields.date) s.date = *fields.date;
    if (fields.amount) s.amount = *fields.amount;
    if (fields.note) s.note = *fields.note;
    emitState(s);
}

void OwnerCashInOutEntryCubit::pickOwnerCashImage(uikit::PickSource source) { image_.pick(files_, source); }

void OwnerCashInOutEntryCubit::removeOwnerCashImage() { image_.remove(); }

// Ends the loading status as well as showing the text, which is what lets the next press of save
// through.
void OwnerCashInOutEntryCubit::fail(const QString& text) {
    emitState(uikit::withStatus(state(), OwnerCashInOutEntryStatus::failure, text));
}

OwnerCashEntry OwnerCashInOutEntryCubit::buildOwnerCashEntry(const std::optional<OwnerCashEntry>& base) const {
    // Read once, so that a new entry's creation and update stamps are equal.
    const qint64 now = now_();
    // An update keeps the base's id, business and creation stamp, and only the form's values and
    // the update stamp are replaced. The kept id is also how the stored money row is found again.
    OwnerCashEntry e = base.value_or(OwnerCashEntry{.id = uikit::generateUuid(),
                                                    .note = QString(),
                                                    .businessId = session_.businessId,
                                                    .stamp = {.createdBy = session_.userId, .createdAt = now}});
    const OwnerCashInOutEntryState& s = state();
    // A new entry is dated when it is saved unless another day was chosen.
    e.date = base ? s.date.toMSecsSinceEpoch()
                  : uikit::dateOnSave(openedDate_, s.date, uikit::epochMillisToDateTime(now)).toMSecsSinceEpoch();
    e.amount = s.amount;
    e.note = s.note;
    e.stamp.updatedBy = session_.userId;
    e.attachment = storedAttachmentName_;
    e.stamp.updatedAt = now;
    e.paymentModeId = s.selectedPayMode.id;
    return e;
}

void OwnerCashInOutEntryCubit::saveOwnerCash(bool isUpdate) {
    // A second press while the first save runs would write the record twice.
    if (state().status == OwnerCashInOutEntryStatus::loading) return;
    // The checks below use this snapshot. Emitting loading first also makes a second identical
    // failure a change of state.
    OwnerCashInOutEntryState s = state();
    s.status = OwnerCashInOutEntryStatus::loading;
    s.message.clear();
    emitState(s);
    if (!session_.canWrite) return fail(uikit::tr2(texts::noEditAccess));
    // The unselected pay mode is a default record and not a missing value, so it is recognised by
    // its empty name or id.
    if (s.selectedPayMode.name.isEmpty() || s.selectedPayMode.id.isEmpty())
        return fail(uikit::tr2(texts::payModeRequired));
    // The amount is checked as it reads with two decimals: 0.004 becomes 0.00 and is refused as
    // not above zero.
    if (auto problem = ownerCashAmountValidator(QString::number(s.amount, 'f', 2), isCashIn_, s.cashInHand))
        return fail(*problem);

    // isUpdate counts only when the form was opened with an entry. Otherwise a new record is
    // inserted.
    const bool editing = isUpdate && edited_.has_value();
    // For a new entry, a chosen path means there is an image to store. For an edited one, it is a
    // path other than the stored attachment's, or the lack of a stored attachment.
    const bool imageChanged =
        editing ? (!edited_->attachment || s.attachmentPath != attachmentPathOf(files_, edited_->attachment))
                : !s.attachmentPath.isEmpty();
    // The entry is built inside the write callback and not here, so it takes the attachment name
    // that is current at that moment.
    storeImageThenWrite(
        this, files_, storedAttachmentName_, imageChanged, s.attachmentPath,
        [this, editing] { return editing ? updateOwnerCash() : insertOwnerCash(); },
        [this](const std::optional<QString>& failure) {
            if (failure) return fail(*failure);
            OwnerCashInOutEntryState next = state();
            next.status = OwnerCashInOutEntryStatus::success;
            next.message = QStringLiteral("Owner cash-") + (isCashIn_ ? QStringLiteral("in") : QStringLiteral("out")) +
                           QStringLiteral(" successfully");
            emitState(next);
        });
}

// Prepares the money row that belongs to the entry without writing anything. Any failed read is
// returned before a row is built.
database::RepositoryResult<books::VoucherTransaction> OwnerCashInOutEntryCubit::loadOwnerCashTransaction(
    const OwnerCashEntry& entry) const {
    const auto stored = transactions_.readTransactionsByReference(entry.id);
    if (!stored) return stored.failure();
    std::optional<books::VoucherTransaction> existing;
    QString typeId;
    // A row already stored for the entry is reused, and typeId then stays empty. The type is
    // looked up only when there is no row, as for a new entry with its fresh id.
    if (!stored.value().empty()) {
        existing = stored.value().front();
    } else {
        const auto type = transactions_.requireTransactionType(isCashIn_ ? books::TransactionType::cashIn
                                                                         : books::TransactionType::cashOut);
        if (!type) return type.failure();
        typeId = type.value().id;
    }
    return buildOwnerCashTransaction(existing, typeId, entry, isCashIn_, session_.businessId, session_.userId);
}

// The money row is prepared first, so a failure there returns before either repository is touched.
// The record and its row then go to the repository of their kind in one call.
std::optional<QString> OwnerCashInOutEntryCubit::writeEntry(const OwnerCashEntry& entry, bool isUpdate) {
    const auto money = loadOwnerCashTransaction(entry);
    if (!money) return money.failureText();
    database::RepositoryResult<> written;
    if (isCashIn_)
        written = isUpdate ? cashIn_.updateOwnerCashIn(asOwnerCashIn(entry), money.value())
                           : cashIn_.insertOwnerCashIn(asOwnerCashIn(entry), money.value());
    else
        written = isUpdate ? cashOut_.updateOwnerCashOut(asOwnerCashOut(entry), money.value())
                           : cashOut_.insertOwnerCashOut(asOwnerCashOut(entry), money.value());
    return written.failureOrNone();
}

// entry_ takes the new values before the write, so a pay mode list arriving during it is corrected
// by the amount being stored. If the write fails, the old values return: after a failed change
// from 100 to 150, cashInHandOf corrects by 100 again. A failed insert puts back whatever was
// there before, which may be nothing.
std::optional<QString> OwnerCashInOutEntryCubit::write(bool isUpdate) {
    const OwnerCashEntry entry = buildOwnerCashEntry(isUpdate ? entry_ : std::nullopt);
    const std::optional<OwnerCashEntry> before = entry_;
    entry_ = entry;
    const std::optional<QString> failure = writeEntry(entry, isUpdate);
    if (failure) entry_ = before;
    return failure;
}

std::optional<QString> OwnerCashInOutEntryCubit::insertOwnerCash() { return write(false); }

std::optional<QString> OwnerCashInOutEntryCubit::updateOwnerCash() { return write(true); }

void OwnerCashInOutEntryCubit::close() { payModesWatch_.cancel(); }

// The first load uses the date range the state starts with, and it reads businessId_ because the
// parameter has been moved into the base.
OwnerCashInOutListCubit::OwnerCashInOutListCubit(bool isCashIn, OwnerCashInRepository& cashIn,
                                                 OwnerCashOutRepository& cashOut,
                                                 books::TransactionRepository& transactions, QString businessId,
                                                 bool canDelete, QObject* parent)
    : VoucherListCubit(transactions, std::move(businessId), canDelete, parent),
      isCashIn_(isCashIn),
      cashIn_(cashIn),
      cashOut_(cashOut) {
    loadOwnerCashList(state().dateRange);
}

// The earlier watch is cancelled before its successor starts, so entries of the old period cannot
// arrive after the new ones.
void OwnerCashInOutListCubit::loadOwnerCashList(const uikit::DateRange& period) {
    emitState(uikit::withMember(state(), &OwnerCashInOutListState::dateRange, period));
    watch_.cancel();
    watch_ =
        watchOwnerCash(isCashIn_, cashIn_, cashOut_, businessId_, period.from.toMSecsSinceEpoch(),
                       period.to.toMSecsSinceEpoch(), [this](std::vector<OwnerCashEntry> list) {
                           emitState(uikit::withMember(state(), &OwnerCashInOutListState::entries, std::move(list)));
                       });
}

void OwnerCashInOutListCubit::deleteOwnerCashEntry(OwnerCashEntry entry) {
    // The first callback holds references to the local entry and must not be run after this method
    // has returned.
    removeVoucher(
        entry.id, uikit::tr2(texts::noDeleteAccess),
        [&](const QStringList& ids) {
            return isCashIn_ ? cashIn_.deleteOwnerCashIn(entry.id, ids) : cashOut_.deleteOwnerCashOut(entry.id, ids);
        },
        [this] {
            return QStringLiteral("Owner Cash-") + (isCashIn_ ? QStringLiteral("In") : QStringLiteral("Out")) +
                   QStringLiteral(" Delete Successfully");
        });
}

// A given period switches the date filter on. Without one, the state shows today's range but the
// filter is off, so the first load covers all time.
TotalOwnerCashInOutListCubit::TotalOwnerCashInOutListCubit(bool isCashIn, OwnerCashInRepository& cashIn,
                                                           OwnerCashOutRepository& cashOut, QString businessId,
                                                           std::optional<uikit::DateRange> period, QObject* parent)
    : core::Cubit<TotalOwnerCashInOutListState>(
          TotalOwnerCashInOutListState{.dateRange = period.value_or(uikit::todayDateRange()),
                                       .filterByDate = period.has_value()},
          parent),
      isCashIn_(isCashIn),
      cashIn_(cashIn),
      cashOut_(cashOut),
      businessId_(std::move(businessId)) {
    loadTotalOwnerCashList(state().dateRange);
}

void TotalOwnerCashInOutListCubit::loadTotalOwnerCashList(const uikit::DateRange& period) {
    emitState(uikit::withMember(state(), &TotalOwnerCashInOutListState::dateRange, period));
    watch_.cancel();
    // The flag decides whether the period limits the watch. While it is off, both bounds are left
    // out, and the period is still kept in the state.
    const bool filtered = state().filterByDate;
    watch_ = watchOwnerCash(
        isCashIn_, cashIn_, cashOut_, businessId_,
        filtered ? std::optional(period.from.toMSecsSinceEpoch()) : std::nullopt,
        filtered ? std::optional(period.to.toMSecsSinceEpoch()) : std::nullopt,
        [this](std::vector<OwnerCashEntry> list) {
            emitState(uikit::withMember(state(), &TotalOwnerCashInOutListState::entries, std::move(list)));
        });
}

// Sets the flag only. The running watch keeps its bounds until loadTotalOwnerCashList is called,
// which reads the flag when it starts the next one.
void TotalOwnerCashInOutListCubit::setOwnerCashDateFilter(bool on) {
    emitState(uikit::withMember(state(), &TotalOwnerCashInOutListState::filterByDate, on));
}

// After this, no further lists reach the state unless a load starts a new watch.
void TotalOwnerCashInOutListCubit::close() { watch_.cancel(); }

}  // namespace cash
