/*
 * Drives the choice of a business to work in and the form that creates one, turning the futures of
 * the repositories, the sign-out and the sync engine into states for the page. Callbacks build on
 * state() as it is when they run, so what the user changed during the wait is kept. Connecting has
 * two stages: the reconnect, then a timed wait that ends with businessArrived() or the time-out. A
 * successful sign-out or connection leaves the status at loading, since the page is about to be
 * left.
 */
#include "accounts/state/business_cubits.h"

#include "accounts/state/failure_alert.h"
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

namespace accounts {

BusinessSelectionCubit::BusinessSelectionCubit(AuthService& auth, BusinessRepository& businesses, AccountSync& sync,
                                               QString userId, QObject* parent)
    : Cubit(BusinessSelectionState{}, parent),
      auth_(auth),
      repository_(businesses),
      sync_(sync),
      userId_(std::move(userId)) {
    // One start gives at most one time-out; a later start() begins a full wait again.
    arrival_.setSingleShot(true);
    connect(&arrival_, &QTimer::timeout, this, &BusinessSelectionCubit::arrivalTimedOut);
    loadBusinesses();
}

// Builds on the current state, so the loaded list and the selection remain for another try.
void BusinessSelectionCubit::fail(std::exception_ptr error) {
    emitState(uikit::withAlert(state(), BusinessSelectionStatus::failure, failureAlert(error)));
}

void BusinessSelectionCubit::loadBusinesses() {
    whenDone<QList<UserBusinessItem>>(
        repository_.fetchUserBusinesses(userId_), this,
        [this](const QList<UserBusinessItem>& list) {
            BusinessSelectionState next = state();
            next.status = BusinessSelectionStatus::initial;
            next.businesses = list;
            // A reload puts the selection back on the first business. An empty list leaves
            // `selected` as it was, which after construction is a default item.
            if (!list.isEmpty()) next.selected = list.first();
            emitState(next);
        },
        [this](std::exception_ptr e) { fail(e); });
}

void BusinessSelectionCubit::selectBusiness(const UserBusinessItem& business) {
    BusinessSelectionState next = state();
    // Leaving loading also abandons a connection under way: its success callbacks and the time-out
    // act only while the status is loading.
    next.status = BusinessSelectionStatus::initial;
    next.alert = uikit::StatusAlert::empty();
    next.selected = business;
    emitState(next);
}

void BusinessSelectionCubit::setWantsOwnBusiness(bool value) {
    emitState(uikit::withMember(state(), &BusinessSelectionState::wantsOwnBusiness, value));
}

void BusinessSelectionCubit::dismissUnsentChangesWarning() {
    emitState(uikit::withMember(state(), &BusinessSelectionState::unsentChangesWarning, false));
}

void BusinessSelectionCubit::signOutFromSelection(std::function<void()> onSignedOut, bool discardUnsent) {
    BusinessSelectionState loading = state();
    loading.status = BusinessSelectionStatus::loading;
    loading.alert = uikit::StatusAlert::empty();
    loading.unsentChangesWarning = false;
    emitState(loading);
    whenDone<Refusal>(
        auth_.signOutLocally(discardUnsent), this,
        [this, onSignedOut](const Refusal& refused) {
            BusinessSelectionState next = state();
            // This refusal is recognised by its text and has to be tested before the general one,
            // or the page would show an error instead of asking. The user's consent comes back as
            // a second call with discardUnsent set.
            if (refused && *refused == kSyncNotCompleted) {
                next.status = BusinessSelectionStatus::initial;
                next.unsentChangesWarning = true;
                emitState(next);
                return;
            }
            if (refused) {
                next.status = BusinessSelectionStatus::failure;
                next.alert = uikit::StatusAlert::error(*refused);
                emitState(next);
                return;
            }
            // No state is emitted on success: the status stays loading and onSignedOut takes the
            // user away.
            if (onSignedOut) onSignedOut();
        },
        [this](std::exception_ptr e) { fail(e); });
}

void BusinessSelectionCubit::connectSelectedBusiness() {
    BusinessSelectionState loading = state();
    loading.status = BusinessSelectionStatus::loading;
    loading.alert = uikit::StatusAlert::empty();
    loading.downloaded = false;
    emitState(loading);
    // Taken before the reconnect starts, so that a download finishing while the reconnect still
    // settles is not missed.
    QFuture<void> downloaded = sync_.nextConnectionDownloaded();
    // Numbers the calls so that late callbacks can be told apart. After two calls connectAttempt_
    // is 2; the first call's callback holds 1 and returns without touching the timer or the state.
    const quint64 attempt = ++connectAttempt_;
    whenDone(
        sync_.reconnectSyncForBusiness(state().selected.businessId, true), this,
        [this, downloaded, attempt] {
            if (state().status != BusinessSelectionStatus::loading || attempt != connectAttempt_) return;
            // The wait counts from the end of the reconnect, not from the button press.
            arrival_.start(arrivalWait_);
            // A failure of this future changes no state; the running time-out reports that nothing
            // arrived.
            whenDone(
                downloaded, this,
                [this, attempt] {
                    if (state().status != BusinessSelectionStatus::loading || attempt != connectAttempt_) return;
                    emitState(uikit::withMember(state(), &BusinessSelectionState::downloaded, true));
                },
                [](std::exception_ptr) {});
        },
        [this](std::exception_ptr e) { fail(e); });
}

// Only the timer ends here. The status stays loading, so the page doesn't become usable again just
// before it closes.
void BusinessSelectionCubit::businessArrived() { arrival_.stop(); }

void BusinessSelectionCubit::arrivalTimedOut() {
    arrival_.stop();
    // The user may have picked another business meanwhile, which set the status to initial; a late
    // time-out must not turn that into a failure.
    if (state().status != BusinessSelectionStatus::loading) return;
    emitState(
        uikit::withAlert(state(), BusinessSelectionStatus::failure, uikit::StatusAlert::error(kBusinessNotArrived)));
}

BusinessEntryCubit::BusinessEntryCubit(BusinessRepository& businesses, BusinessTypeRepository& types, QString userId,
                                       QObject* parent)
    : Cubit(BusinessEntryState{}, parent),
      repository_(businesses),
      types_(types),
      userId_(std::move(userId)) {
    loadBusinessTypes();
}

void BusinessEntryCubit::loadBusinessTypes() {
    emitState(uikit::withStatus(state(), BusinessEntryStatus::loading, QString()));
    whenDone<BusinessTypesResult>(
        types_.fetchBusinessTypes(), this,
        [this](const BusinessTypesResult& result) {
            BusinessEntryState next = state();
            // A refusal arrives inside the result and an exception through the second callback;
            // both end as failure with a message, and the types loaded earlier stay in the state.
            if (result.failure) {
                next.status = BusinessEntryStatus::failure;
                next.message = *result.failure;
            } else {
                next.status = BusinessEntryStatus::success;
                next.businessTypes = result.types;
            }
            emitState(next);
        },
        [this](std::exception_ptr e) {
            emitState(uikit::withStatus(state(), BusinessEntryStatus::failure, failureText(e)));
        });
}

void BusinessEntryCubit::setBusinessType(const BusinessType& type) {
    emitState(uikit::withMember(state(), &BusinessEntryState::businessType, type));
}

// An absent value leaves its field alone, while an empty text overwrites it. With name "Shop" and
// no address, only the name changes.
void BusinessEntryCubit::updateBusinessDraft(std::optional<QString> name, std::optional<QString> address) {
    BusinessEntryState next = state();
    if (name) next.name = *name;
    if (address) next.address = *address;
    emitState(next);
}

void BusinessEntryCubit::submitBusiness(const QString& failedText, std::function<void()> onDone,
                                        std::function<bool()> validate, const QString& successText) {
    // Runs before the type is looked at, so the form's own checks take place even when the type is
    // missing. Name and address are checked only through `validate`; without it just the type is
    // required here.
    const bool formValid = validate ? validate() : true;
    if (!formValid || state().businessType.id.isEmpty()) {
        emitState(uikit::withMember(state(), &BusinessEntryState::showErrors, true));
        return;
    }
    emitState(uikit::withStatus(state(), BusinessEntryStatus::loading, QString()));
    // A copy taken after the loading state, so the request uses one consistent draft.
    const BusinessEntryState s = state();
    whenDone<Refusal>(
        repository_.createBusiness(s.address, s.name, s.businessType.id, userId_), this,
        [this, onDone, successText](const Refusal& refused) {
            emitState(uikit::settledState(state(), refused, BusinessEntryStatus::success, BusinessEntryStatus::failure,
                                          successText));
            // Called after the outcome is in the state, so the callback can read it there. It runs
            // after a refusal too; only an exception skips it.
            if (onDone) onDone();
        },
        [this, failedText](std::exception_ptr) {
            emitState(uikit::withStatus(state(), BusinessEntryStatus::failure, failedText));
        });
}

void BusinessEntryCubit::signOutAfterTimeOut(AuthService& auth, std::function<void()> onSignedOut) {
    emitState(uikit::withStatus(state(), BusinessEntryStatus::loading, QString()));
    // Shared by both sign-outs, so either one ends the same way: success leaves the status at
    // loading and calls onSignedOut, a refusal shows its text.
    auto settle = [this, onSignedOut](const Refusal& refused) {
        if (!refused) {
            if (onSignedOut) onSignedOut();
            return;
        }
        emitState(uikit::withStatus(state(), BusinessEntryStatus::failure, *refused));
    };
    // The error callback runs after this method has returned, so the service has to outlive the
    // whole chain.
    AuthService* service = &auth;
    whenDone<Refusal>(auth.signOut(), this, settle, [this, service, settle](std::exception_ptr) {
        // Reached only when the server sign-out throws; a refusal from it goes to settle and
        // doesn't start the local one. Passing false keeps changes that still wait for upload.
        whenDone<Refusal>(service->signOutLocally(false), this, settle, [this](std::exception_ptr e) {
            emitState(uikit::withStatus(state(), BusinessEntryStatus::failure, failureText(e)));
        });
    });
}

}  // namespace accounts
