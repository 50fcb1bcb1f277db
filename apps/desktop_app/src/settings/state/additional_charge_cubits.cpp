/*
 * Drives the additional charge list and its entry dialog by emitting a new state for each step.
 * Both objects watch the stored charges from construction on, one to show them, the other to
 * collect the names already taken. Deleting and saving run in the same order: a loading state, the
 * repository call, then success or failure with a message. The repository calls return their
 * result directly, while the list itself is refreshed through the watch. close() ends the watch
 * and makes later deletes and saves do nothing.
 */
#include "settings/state/additional_charge_cubits.h"

#include "uikit/dates.h"

#include <QDateTime>
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"
#include "uikit/text_search.h"

namespace settings {

AdditionalChargeListCubit::AdditionalChargeListCubit(AdditionalChargeRepository& repository, QObject* parent)
    : core::Cubit<AdditionalChargeListState>(AdditionalChargeListState{}, parent),
      repository_(repository) {
    // The callbacks capture `this`, so the subscription must not outlive the object; the
    // destructor cancels it through close().
    watch_ = repository_.watchAdditionalCharges(
        {},
        [this](const QList<AdditionalCharge>& charges) {
            if (closed_) return;
            // Starting from the current state keeps a running search and its results when a new
            // list arrives.
            AdditionalChargeListState s = state();
            s.charges = charges;
            s.status = AdditionalChargeListStatus::success;
            emitState(s);
        },
        [this](const QString& error) {
            if (closed_) return;
            emitState(uikit::withStatus(state(), AdditionalChargeListStatus::failure, error));
        });
}

AdditionalChargeListCubit::~AdditionalChargeListCubit() { close(); }

// An empty text ends the search and drops the results. Spaces alone still count as a search, as
// the text is not trimmed.
void AdditionalChargeListCubit::searchAdditionalCharges(const QString& text) {
    AdditionalChargeListState s = state();
    s.isSearching = !text.isEmpty();
    // The name is lowercased on this side, so the match relies on the needle being in lower case
    // too.
    s.searchResults = s.isSearching ? uikit::itemsMatching(s.charges, text,
                                                           [](const AdditionalCharge& charge, const QString& needle) {
                                                               return charge.name.toLower().contains(needle);
                                                           })
                                    : QList<AdditionalCharge>{};
    emitState(s);
}

// The deleted charge is not taken out of `charges` here; the shorter list comes from the watch.
void AdditionalChargeListCubit::deleteCharge(const AdditionalCharge& charge) {
    if (closed_) return;
    AdditionalChargeListState s = state();
    s.status = AdditionalChargeListStatus::loading;
    s.message.clear();
    emitState(s);
    const std::optional<QString> failure = repository_.deleteAdditionalCharge(charge.id).failureOrNone();
    // The state is read again because the watch may have delivered a new list since the loading
    // state. Going on with the earlier copy would put the old list back.
    s = state();
    if (failure) {
        s.status = AdditionalChargeListStatus::failure;
        s.message = *failure;
    } else {
        s.status = AdditionalChargeListStatus::success;
        s.message = charge.name + uikit::tr2(kAdditionalChargeDeleted);
    }
    emitState(s);
}

// The flag is set before the cancel, so a callback that still arrives leaves the state alone. The
// destructor calls this too, so it can run twice.
void AdditionalChargeListCubit::close() {
    closed_ = true;
    watch_.cancel();
}

// Blankness is judged on the trimmed text, the duplicate on the text as typed. With "Tax" stored,
// "tax" is a duplicate but " tax" is not; saving trims the name first, and refusal() then finds
// the match.
AdditionalChargeNameProblem checkAdditionalChargeName(const QString& text, const QStringList& chargeNames) {
    if (text.trimmed().isEmpty()) return AdditionalChargeNameProblem::empty;
    const QString lower = text.toLower();
    for (const QString& name : chargeNames)
        if (name.toLower() == lower) return AdditionalChargeNameProblem::duplicate;
    return AdditionalChargeNameProblem::none;
}

// The starting type is read from `edited` before that parameter is moved into edited_, which holds
// because the base class is initialized before the members. An empty `now` is replaced by the
// system clock.
AdditionalChargeEntryCubit::AdditionalChargeEntryCubit(AdditionalChargeRepository& repository, QString businessId,
                                                       QString userId, std::optional<AdditionalCharge> edited,
                                                       Clock now, QObject* parent)
    : core::Cubit<AdditionalChargeEntryState>(
          AdditionalChargeEntryState{.chargeType = edited ? edited->chargeType() : AdditionalChargeType::amount},
          parent),
      repository_(repository),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)),
      edited_(std::move(edited)),
      now_(now ? std::move(now) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); })) {
    // Empty when a charge is being added; then no name is left out below.
    const QString editedId = edited_ ? edited_->id : QString();
    watch_ = repository_.watchAdditionalCharges({}, [this, editedId](const QList<AdditionalCharge>& charges) {
        if (closed_) return;
        AdditionalChargeEntryState s = state();
        s.chargeNames.clear();
        // The names are rebuilt from the full list each time, so deleted and renamed charges drop
        // out. The edited charge's own name is skipped, or leaving it unchanged would look like a
        // duplicate.
        for (const AdditionalCharge& charge : charges)
            if (editedId.isEmpty() || charge.id != editedId) s.chargeNames.append(charge.name);
        emitState(s);
    });
}

AdditionalChargeEntryCubit::~AdditionalChargeEntryCubit() { close(); }

// Only the state changes; addCharge and renameCharge read the type from it when saving.
void AdditionalChargeEntryCubit::setChargeType(AdditionalChargeType type) {
    emitState(uikit::withMember(state(), &AdditionalChargeEntryState::chargeType, type));
}

// No value means the save may go on. The stored charges are read afresh instead of using
// `chargeNames`, which is only as new as the last watch callback. With "tax" stored, "Tax" gives
// "Tax already exists!".
std::optional<QString> AdditionalChargeEntryCubit::refusal(const QString& name, const QString& skipId,
                                                           const QString& readFailure) {
    const auto stored = repository_.readAdditionalCharges();
    // Without the stored names a duplicate cannot be ruled out, so the save is refused with the
    // caller's own failure text.
    if (!stored) return readFailure;
    const QString lower = name.toLower();
    for (const AdditionalCharge& charge : stored.value()) {
        if (!skipId.isEmpty() && charge.id == skipId) continue;
        if (charge.name.toLower() == lower) return name + kAdditionalChargeExists;
    }
    return std::nullopt;
}

void AdditionalChargeEntryCubit::startSave() {
    emitState(uikit::withStatus(state(), AdditionalChargeEntryStatus::loading, QString()));
}

// Both the refused and the attempted saves end here, which takes the state out of the loading set
// by startSave.
void AdditionalChargeEntryCubit::finish(const std::optional<QString>& failure, const QString& success) {
    emitState(uikit::settledState(state(), failure, AdditionalChargeEntryStatus::success,
                                  AdditionalChargeEntryStatus::failure, success));
}

void AdditionalChargeEntryCubit::addCharge(const QString& typed) {
    if (closed_) return;
    const QString name = typed.trimmed();
    startSave();
    // The success text is left empty because `refused` holds a failure, so it is not needed.
    if (auto refused = refusal(name, {}, uikit::tr2(kInsertAdditionalChargeFailed))) return finish(refused, {});
    // One clock reading serves both times, so a new charge has equal createdAt and updatedAt.
    const qint64 stamp = now_();
    // A new charge starts enabled for purchases, sales and both kinds of return, and belongs to
    // this business alone.
    const AdditionalCharge charge{
        .id = uikit::generateUuid(),
        .name = name,
        .contentKey = std::nullopt,
        .isPercentage = state().chargeType == AdditionalChargeType::percentage,
        .isEnabled = true,
        .isPurchaseEnabled = true,
        .isPurchaseReturnEnabled = true,
        .isSaleEnabled = true,
        .isSaleReturnEnabled = true,
        .isGlobal = false,
        .businessId = businessId_,
        .stamp = {.createdBy = userId_, .updatedBy = userId_, .createdAt = stamp, .updatedAt = stamp},
    };
    finish(repository_.insertAdditionalCharge(charge).failureOrNone(), uikit::tr2(kAdditionalChargeAdded));
}

void AdditionalChargeEntryCubit::renameCharge(const AdditionalCharge& charge, const QString& typed) {
    if (closed_) return;
    const QString name = typed.trimmed();
    startSave();
    // The charge itself is left out by id, so a synced change of its row does not make its own
    // name count as taken.
    if (auto refused = refusal(name, charge.id, uikit::tr2(kUpdateAdditionalChargeFailed))) return finish(refused, {});
    // Working on a copy keeps the id, the enabled flags and the creation stamp as they were; only
    // the name, the type and the update stamp change. The type comes from the state, so a choice
    // made in the dialog is saved along with the name.
    AdditionalCharge renamed = charge;
    renamed.name = name;
    renamed.isPercentage = state().chargeType == AdditionalChargeType::percentage;
    renamed.stamp.updatedBy = userId_;
    renamed.stamp.updatedAt = now_();
    finish(repository_.updateAdditionalCharge(renamed).failureOrNone(), uikit::tr2(kAdditionalChargeUpdated));
}

void AdditionalChargeEntryCubit::close() {
    closed_ = true;
    watch_.cancel();
}

}  // namespace settings
