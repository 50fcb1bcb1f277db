/*
 * Runs the list of reuse records and the form that creates or edits one. The list cubit takes its
 * records from a watch, refilters them by party name and deletes through the repository. The form
 * cubit presets itself from an edited record, reads the customer's previous balance whenever a
 * customer is set, and saves only after its checks pass. Both work on a copy of the state and emit
 * it whole, and both stop reacting to their watches after close().
 */
#include "stock/state/reuse_product_cubits.h"

#include "uikit/dates.h"
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

#include <QDateTime>

namespace stock {

// Sums over the shown records only, so a search narrows the balance too: sales of 5 and 3 with a
// return of 2 give 8 - 2 = 6.
double ReuseProductHistoryState::totalBalance() const {
    double out = 0;
    double back = 0;
    for (const ReuseProductRecord& r : shownRecords()) {
        out += r.saleQuantity;
        back += r.returnQty;
    }
    return out - back;
}

ReuseProductHistoryCubit::ReuseProductHistoryCubit(ReuseProductRecordRepository& repository, QString businessId,
                                                   ReuseRights rights, QObject* parent)
    : core::Cubit<ReuseProductHistoryState>(ReuseProductHistoryState{}, parent),
      repository_(repository),
      rights_(rights) {
    watch_ = repository_.watchReuseProductRecords(
        businessId,
        [this](const QList<ReuseProductRecord>& records) {
            if (closed_) return;
            ReuseProductHistoryState s = state();
            s.records = records;
            // The first list ends the loading state. A success or failure status is kept, so a new
            // list does not wipe the outcome of a delete.
            if (s.status == ReuseProductHistoryStatus::loading) s.status = ReuseProductHistoryStatus::initial;
            // The results are rebuilt from the new records before the emit, so the two lists in
            // one state agree.
            applySearch(s);
            emitState(s);
        },
        [this](const QString& error) {
            if (closed_) return;
            emitState(uikit::withStatus(state(), ReuseProductHistoryStatus::failure, error));
        });
}

ReuseProductHistoryCubit::~ReuseProductHistoryCubit() { close(); }

// Works on the state passed in, not on the current one, so a caller can change the records or the
// text and emit once. Records without a party cannot match a search.
void ReuseProductHistoryCubit::applySearch(ReuseProductHistoryState& s) const {
    s.searchResults.clear();
    if (!s.searchActive) return;
    const QString needle = s.searchText.toLower();
    for (const ReuseProductRecord& r : s.records)
        if (r.party && r.party->partyName.toLower().contains(needle)) s.searchResults.append(r);
}

void ReuseProductHistoryCubit::searchReuseRecords(const QString& text) {
    ReuseProductHistoryState s = state();
    s.searchActive = !text.isEmpty();
    s.searchText = text;
    applySearch(s);
    emitState(s);
}

void ReuseProductHistoryCubit::deleteReuseRecord(const ReuseProductRecord& record) {
    if (closed_) return;
    ReuseProductHistoryState s = state();
    // The right is checked before the loading status is emitted, so a refused delete never reaches
    // the repository.
    if (!rights_.isDelete) {
        emitState(uikit::withStatus(s, ReuseProductHistoryStatus::failure, kReusePermissionRequired));
        return;
    }
    emitState(uikit::withStatus(s, ReuseProductHistoryStatus::loading));
    const std::optional<QString> failure = repository_.deleteReuseProductRecord(record.id).failureOrNone();
    // Built on a fresh state(), since the watch may have replaced the records while the delete
    // ran.
    emitState(uikit::settledState(state(), failure, ReuseProductHistoryStatus::success,
                                  ReuseProductHistoryStatus::failure, QString()));
}

void ReuseProductHistoryCubit::close() {
    closed_ = true;
    watch_.cancel();
}

namespace {
// The general customer is recognised by its phone number and is not preset as the customer of an
// edited record.
bool isOffered(const parties::Party& party) { return party.mobileNumber != kGeneralCustomerPhone; }
}  // namespace

ReuseProductRecordEntryCubit::ReuseProductRecordEntryCubit(parties::PartyRepository& parties,
                                                           ReuseProductRecordRepository& repository, QString businessId,
                                                           QString userId, std::optional<parties::Party> party,
                                                           std::optional<ReuseProductRecord> entry, Clock now,
                                                           QObject* parent)
    : core::Cubit<ReuseProductRecordEntryState>(ReuseProductRecordEntryState{}, parent),
      parties_(parties),
      repository_(repository),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)),
      party_(std::move(party)),
      entry_(std::move(entry)),
      now_(now ? std::move(now) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); })) {
    ReuseProductRecordEntryState initial;
    initial.returnDate = entry_ ? entry_->returnDate : now_();
    emitState(initial);
    // A new record needs no preset; the party watch below serves only an edited one.
    if (!entry_) return;
    watch_ = parties_.watchPartyWithBalance(entry_->partyId, [this](const std::optional<parties::Party>& read) {
        // Only the first answer presets the form: a later one must not undo what was typed.
        if (closed_ || presetDone_) return;
        // Set before the state is filled, so the preset runs once even though the watch stays
        // open.
        presetDone_ = true;
        ReuseProductRecordEntryState s = state();
        // A party that is gone, belongs to another business or is the general customer is not
        // taken over, while the quantities are still preset.
        if (read && read->businessId == businessId_ && isOffered(*read)) s.customer = *read;
        s.saleQuantity = entry_->saleQuantity;
        s.returnQty = entry_->returnQty;
        parties::Party edited = s.customer;
        // The balance is read for the record's own party id even when that party was not taken
        // over above.
        edited.id = entry_->partyId;
        loadPreviousBalance(s, edited);
        emitState(s);
    });
}

void ReuseProductRecordEntryCubit::searchReuseCustomers(const QString& text,
                                                        std::function<void(const QList<parties::Party>&)> onData) {
    // Ends the previous search first, so answers for an older text stop coming. This also happens
    // after close(), when no new search starts.
    search_.cancel();
    if (closed_) return;
    search_ = parties_.watchPartySearch(businessId_, text, database::engine::PickerRanking::dropdown, std::move(onData),
                                        {}, parties::PartyRepository::kPickerPage, true);
}

ReuseProductRecordEntryCubit::~ReuseProductRecordEntryCubit() { close(); }

// Changes only the state passed in; the caller emits it. A customer other than the edited record's
// own gets the latest balance with nothing left out.
void ReuseProductRecordEntryCubit::loadPreviousBalance(ReuseProductRecordEntryState& s, const parties::Party& party) {
    // The edited record is left out only while it keeps its own customer.
    const bool ownCustomer = entry_ && party.id == entry_->partyId;
    const auto balance = repository_.readLatestReuseBalance(party.id, ownCustomer ? entry_ : std::nullopt);
    if (balance.ok()) {
        balanceFailure_.reset();
        s.previousBalance = balance.value();
    } else {
        // The failure is remembered beside the state because the 0 set next is only a placeholder.
        // saveReuseRecord refuses to save until a later read succeeds and clears it.
        balanceFailure_ = balance.failureText();
        s.previousBalance = 0;
        s.status = ReuseProductRecordEntryStatus::failure;
        s.message = *balanceFailure_;
    }
}

void ReuseProductRecordEntryCubit::selectReuseCustomer(const parties::Party& party) {
    if (closed_) return;
    ReuseProductRecordEntryState s = state();
    loadPreviousBalance(s, party);
    s.customer = party;
    emitState(s);
}

namespace {
double readQuantity(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
}
}  // namespace

void ReuseProductRecordEntryCubit::setSaleQuantity(const QString& text) {
    ReuseProductRecordEntryState s = state();
    s.saleQuantity = readQuantity(text);
    // Tells an empty field from a typed 0, since both read as quantity 0; the save rejects only
    // the empty one as missing.
    s.saleQuantityMissing = text.trimmed().isEmpty();
    emitState(s);
}

void ReuseProductRecordEntryCubit::setReturnQty(const QString& text) {
    ReuseProductRecordEntryState s = state();
    s.returnQty = readQuantity(text);
    s.returnQtyMissing = text.trimmed().isEmpty();
    emitState(s);
}

void ReuseProductRecordEntryCubit::setReturnDate(qint64 ms) {
    emitState(uikit::withMember(state(), &ReuseProductRecordEntryState::returnDate, ms));
}

// Checks the form, then writes an update when an edited record was given and an insert otherwise.
// The loading status keeps a second save from starting while one runs.
void ReuseProductRecordEntryCubit::saveReuseRecord() {
    if (closed_ || state().status == ReuseProductRecordEntryStatus::loading) return;
    ReuseProductRecordEntryState s = state();
    const auto refuse = [&](const QString& text) {
        emitState(uikit::withStatus(s, ReuseProductRecordEntryStatus::refused, text));
    };
    if (s.customer.id.isEmpty()) return refuse(kReuseSelectParty);
    // Tested before the missing fields, so two empty fields give this message. A sale of 5 with an
    // empty return passes here and is refused by the next check.
    if (s.saleQuantity == 0 && s.returnQty == 0) return refuse(kReuseInvalidAttempt);
    if (s.saleQuantityMissing || s.returnQtyMissing) return refuse(kReuseFieldRequired);
    if (balanceFailure_) {
        emitState(uikit::withStatus(s, ReuseProductRecordEntryStatus::failure, *balanceFailure_));
        return;
    }

    emitState(uikit::withStatus(s, ReuseProductRecordEntryStatus::loading));
    // The form is copied once, so all written values come from the same state.
    const ReuseProductRecordEntryState form = state();
    const qint64 stamp = now_();
    std::optional<QString> failure;
    if (entry_) {
        // Starting from the edited record keeps its id, business and creation stamp; only the
        // fields set below change.
        ReuseProductRecord record = *entry_;
        record.partyId = form.customer.id;
        record.saleQuantity = form.saleQuantity;
        record.returnQty = form.returnQty;
        record.currentBalance = form.currentBalance();
        record.returnDate = form.returnDate;
        record.stamp.updatedAt = stamp;
        record.stamp.updatedBy = userId_;
        // The attached party may belong to the former customer, so it is dropped and partyId alone
        // names the customer.
        record.party.reset();
        failure = repository_.updateReuseProductRecord(record).failureOrNone();
    } else {
        // The creation stamp is filled and the update fields keep their defaults.
        ReuseProductRecord record{.id = uikit::generateUuid(),
                                  .partyId = form.customer.id,
                                  .saleQuantity = form.saleQuantity,
                                  .currentBalance = form.currentBalance(),
                                  .returnQty = form.returnQty,
                                  .returnDate = form.returnDate,
                                  .businessId = businessId_,
                                  .stamp = {.createdBy = userId_, .createdAt = stamp}};
        failure = repository_.insertReuseProductRecord(record).failureOrNone();
    }
    emitState(uikit::settledState(state(), failure, ReuseProductRecordEntryStatus::success,
                                  ReuseProductRecordEntryStatus::failure,
                                  uikit::tr2(entry_ ? kReuseRecordUpdated : kReuseRecordCreated)));
}

// The destructor calls this too, so it can run twice. The flag goes first, so a callback still on
// its way finds the cubit closed.
void ReuseProductRecordEntryCubit::close() {
    closed_ = true;
    watch_.cancel();
    search_.cancel();
}

}  // namespace stock
