/*
 * Drives the warranty list and the page of one case, both fed by repository watches that are
 * started in the constructors and cancelled in the destructors. The list keeps the full set of
 * cases beside a filtered one, which is worked out again whenever the cases or the filter change.
 * Deleting a case and the claim, receive and deliver steps share one pattern: turn the call away
 * while another runs, check the right, emit loading, write, then emit the outcome.
 */
#include "stock/state/warranty_list_cubit.h"

#include "stock/data/warranty_texts.h"
#include "uikit/state_outcome.h"

namespace stock {

bool warrantyStatusMatches(WarrantyListFilter filter, const WarrantyDetail& detail) {
    switch (filter) {
        case WarrantyListFilter::all:
            return true;
        case WarrantyListFilter::requested:
            return warrantyTypeOf(detail) == WarrantyType::requested;
        case WarrantyListFilter::claimed:
            return warrantyTypeOf(detail) == WarrantyType::claimed;
        case WarrantyListFilter::received:
            return warrantyTypeOf(detail) == WarrantyType::received;
        case WarrantyListFilter::delivered:
            return warrantyTypeOf(detail) == WarrantyType::delivered;
    }
    // Reached only by a value outside the enumerators; such a filter passes nothing.
    return false;
}

WarrantyListCubit::WarrantyListCubit(WarrantyRepository& repository, QString businessId, WarrantyRights rights,
                                     QObject* parent)
    : core::Cubit<WarrantyListState>(WarrantyListState{}, parent),
      repository_(repository),
      rights_(rights) {
    watch_ = repository_.watchWarrantyList(
        businessId,
        [this](const std::vector<WarrantyDetail>& list) {
            // The status is left alone, so a list that arrives during a delete does not end its
            // loading state.
            WarrantyListState s = state();
            s.details = list;
            applyFilter(s);
            emitState(s);
        },
        [this](const QString& error) {
            emitState(uikit::withStatus(state(), WarrantyListStatus::failure, error));
        });
}

WarrantyListCubit::~WarrantyListCubit() { watch_.cancel(); }

// Works on a state not yet emitted, so listeners never see new cases beside old matches. With
// neither search nor filter the result stays empty, because shownDetails() then reads `details`
// directly.
void WarrantyListCubit::applyFilter(WarrantyListState& s) {
    s.visibleDetails.clear();
    if (!s.isSearching && !s.isFiltering) return;
    const QString needle = s.searchText.toLower();
    for (const WarrantyDetail& d : s.details) {
        // A case without a product counts as having an empty name: it passes when only a step
        // filter is set, but no typed text can match it.
        const QString name = d.product ? d.product->name.toLower() : QString();
        if (name.contains(needle) && warrantyStatusMatches(s.filter, d)) s.visibleDetails.push_back(d);
    }
}

void WarrantyListCubit::filterWarranties(WarrantyListFilter filter, const QString& searchText) {
    WarrantyListState s = state();
    s.isSearching = !searchText.isEmpty();
    s.isFiltering = filter != WarrantyListFilter::all;
    s.filter = filter;
    s.searchText = searchText;
    applyFilter(s);
    emitState(s);
}

void WarrantyListCubit::deleteWarranty(const WarrantyDetail& detail) {
    if (state().status == WarrantyListStatus::loading) return;
    // The detail may be one of the state's own rows, which the next emit replaces.
    const QString id = detail.id;
    WarrantyListState s = state();
    if (!rights_.isDelete) {
        emitState(uikit::withStatus(s, WarrantyListStatus::failure, uikit::tr2(warranty_texts::noDeleteAccess)));
        return;
    }
    emitState(uikit::withStatus(s, WarrantyListStatus::loading));
    const auto result = repository_.deleteWarrantyDetails(id);
    // The outcome goes onto the current state, since the watch may have delivered the shortened
    // list during the delete.
    emitState(uikit::resultState(state(), result, WarrantyListStatus::success, WarrantyListStatus::failure,
                                 uikit::tr2(warranty_texts::deleted)));
}

// A new case offers only the claim, a claimed one only the receipt, and a claimed and received one
// both receipt and delivery, so that dates already entered can be changed. A case created with an
// instant replacement has isDelivery without isClaim, and so offers claim and delivery.
WarrantyStepActions warrantyStepActions(const WarrantyDetail& d) {
    return WarrantyStepActions{.claim = !d.isClaim, .receive = d.isClaim, .deliver = d.isReceive || d.isDelivery};
}

WarrantyDetailsCubit::WarrantyDetailsCubit(WarrantyRepository& repository, QString businessId, QString detailId,
                                           QString userId, bool canWrite, Clock now, QObject* parent)
    : core::Cubit<WarrantyDetailsState>(WarrantyDetailsState{}, parent),
      repository_(repository),
      detailId_(std::move(detailId)),
      userId_(std::move(userId)),
      canWrite_(canWrite),
      now_(clockOrSystem(std::move(now))) {
    // The parameter has already been moved into detailId_, so only the member still holds the id
    // here.
    watch_ = repository_.watchWarrantyDetail(
        businessId, detailId_,
        [this](const std::optional<WarrantyDetail>& detail) {
            WarrantyDetailsState s = state();
            s.loaded = true;
            // Worked out anew with each answer, so a case that turns up later clears the flag
            // again.
            s.notFound = !detail.has_value();
            s.detail = detail.value_or(kEmptyWarrantyDetail);
            emitState(s);
        },
        [this](const QString& error) {
            // A case that cannot be read is shown as missing, with the reason as a message.
            WarrantyDetailsState s = state();
            s.loaded = true;
            s.notFound = true;
            s.detail = kEmptyWarrantyDetail;
            emitState(uikit::withStatus(s, WarrantyDetailsStatus::failure, error));
        });
}

WarrantyDetailsCubit::~WarrantyDetailsCubit() { watch_.cancel(); }

// The gate before a step. True means that loading has been emitted and the caller must go on to
// finish(), or later steps stay blocked. Until the first read answers, notFound is false and does
// not hold a step back.
bool WarrantyDetailsCubit::begin() {
    if (state().status == WarrantyDetailsStatus::loading) return false;
    WarrantyDetailsState s = state();
    if (!canWrite_ || s.notFound) {
        emitState(uikit::withStatus(s, WarrantyDetailsStatus::failure,
                                    !canWrite_ ? uikit::tr2(warranty_texts::noWriteAccess)
                                               : uikit::tr2(warranty_texts::readFailed)));
        return false;
    }
    emitState(uikit::withStatus(s, WarrantyDetailsStatus::loading));
    return true;
}

// Starts from the current state, so a changed case that the watch delivered during the write is
// kept.
void WarrantyDetailsCubit::finish(const database::RepositoryResult<>& result, const QString& message) {
    emitState(uikit::resultState(state(), result, WarrantyDetailsStatus::success, WarrantyDetailsStatus::failure,
                                 message));
}

namespace {
qint64 millisOf(const std::optional<QDateTime>& date) { return date ? date->toMSecsSinceEpoch() : 0; }
}  // namespace

void WarrantyDetailsCubit::claimWarranty(const std::optional<QDateTime>& date) {
    if (!begin()) return;
    finish(repository_.claimWarrantyDetails(detailId_, millisOf(date), now_(), userId_),
           uikit::tr2(warranty_texts::claimed));
}

// alreadyReceived only picks the message; a first receipt and a later change go through the same
// repository call.
void WarrantyDetailsCubit::receiveWarranty(const std::optional<QDateTime>& date, bool alreadyReceived,
                                           const QString& serial) {
    if (!begin()) return;
    finish(repository_.receiveWarrantyDetails(detailId_, millisOf(date), serial, now_(), userId_),
           uikit::tr2(alreadyReceived ? warranty_texts::receiveUpdated : warranty_texts::received));
}

// As with the receipt, alreadyDelivered chooses between two messages and does not alter what is
// written.
void WarrantyDetailsCubit::deliverWarranty(const std::optional<QDateTime>& date, bool alreadyDelivered,
                                           const QString& serial) {
    if (!begin()) return;
    finish(repository_.deliverWarrantyDetails(detailId_, millisOf(date), serial, now_(), userId_),
           uikit::tr2(alreadyDelivered ? warranty_texts::deliveryUpdated : warranty_texts::delivered));
}

}  // namespace stock
