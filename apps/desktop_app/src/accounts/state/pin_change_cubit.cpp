/*
 * Drives a PIN change in two separately called steps over one shared state. The setters collect
 * the three entries, then validatePinChange checks the old PIN locally and compares the two new
 * entries, reporting through confirmed or an alert. submitPinChange sends the change to the server
 * and reports through status. Both finish asynchronously, and their handlers build on the state as
 * it is at that moment, so entries typed meanwhile are kept.
 */
#include "accounts/state/pin_change_cubit.h"

#include "accounts/state/failure_alert.h"
#include "core/network/network_failure.h"
#include "core/network/status_alert_of_failure.h"
#include "uikit/l10n.h"
#include "accounts/state/pin_change_cubit_texts.h"
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

namespace accounts {

namespace pin_change_alerts {

uikit::StatusAlert invalidPin() {
    return uikit::StatusAlert::warning(uikit::tr2(kInvalidPinText), uikit::tr2(kInvalidPinTitle));
}
uikit::StatusAlert mismatchedPin() {
    return uikit::StatusAlert::warning(uikit::tr2(kMismatchedPinText), uikit::tr2(kMismatchedPinTitle));
}
uikit::StatusAlert unknownError() {
    return uikit::StatusAlert::error(kUnknownErrorText, uikit::tr2(kUnknownErrorTitle));
}
uikit::StatusAlert pinChanged() {
    return uikit::StatusAlert::info(uikit::tr2(kPinChangedText), uikit::tr2(kPinChangedTitle));
}
// The server's message is shown as received; only the title is translated.
uikit::StatusAlert pinNotChanged(const QString& serverMessage) {
    return uikit::StatusAlert::error(serverMessage, uikit::tr2(kPinNotChangedTitle));
}
}  // namespace pin_change_alerts

PinChangeCubit::PinChangeCubit(UserRepository& users, QObject* parent)
    : Cubit(PinChangeState{}, parent),
      users_(users) {}

void PinChangeCubit::setOldPin(const QString& text) {
    emitState(uikit::withMember(state(), &PinChangeState::oldPin, text));
}

void PinChangeCubit::setNewPin(const QString& text) {
    emitState(uikit::withMember(state(), &PinChangeState::newPin, text));
}

void PinChangeCubit::setConfirmNewPin(const QString& text) {
    emitState(uikit::withMember(state(), &PinChangeState::confirmPin, text));
}

bool PinChangeCubit::canConfirm() const {
    return state().oldPin.size() == 4 && state().newPin.size() == 4 && state().confirmPin.size() == 4;
}

// Leaves status alone unless the check itself throws, so listeners learn the outcome from
// confirmed or the alert. A press while a change is being submitted is ignored.
void PinChangeCubit::validatePinChange() {
    if (state().status == PinChangeStatus::loading) return;
    PinChangeState cleared = state();
    cleared.alert = uikit::StatusAlert::empty();
    cleared.confirmed = false;
    emitState(cleared);
    // Compared at the press, before the asynchronous check, so later typing can't alter this
    // result.
    const bool same = state().newPin == state().confirmPin;
    whenDone<Refusal>(
        users_.verifyPinLocally(state().oldPin), this,
        [this, same](const Refusal& refused) {
            PinChangeState next = state();
            // A wrong old PIN outranks a mismatch: with both wrong, only the invalid PIN alert
            // appears.
            if (refused)
                next.alert = pin_change_alerts::invalidPin();
            else if (!same)
                next.alert = pin_change_alerts::mismatchedPin();
            else
                next.confirmed = true;
            emitState(next);
        },
        [this](std::exception_ptr) {
            emitState(uikit::withAlert(state(), PinChangeStatus::failure, pin_change_alerts::unknownError()));
        });
}

// Sends the old and new PIN as they stand in the state; the local check and the comparison belong
// to validatePinChange.
void PinChangeCubit::submitPinChange() {
    emitState(uikit::withAlert(state(), PinChangeStatus::loading, uikit::StatusAlert::empty()));
    whenDone<Refusal>(
        users_.changePin(state().oldPin, state().newPin), this,
        [this](const Refusal& refused) {
            emitState(uikit::withAlert(
                state(), refused ? PinChangeStatus::failure : PinChangeStatus::success,
                refused ? pin_change_alerts::pinNotChanged(*refused) : pin_change_alerts::pinChanged()));
        },
        [this](std::exception_ptr error) {
            PinChangeState next = state();
            next.status = PinChangeStatus::failure;
            // Rethrowing is how the stored exception's type is found: a network failure gets an
            // alert of its own, anything else the general one.
            try {
                std::rethrow_exception(error);
            } catch (const core::NetworkFailure& failure) {
                next.alert = core::networkFailureStatusAlert(failure);
            } catch (...) {
                next.alert = pin_change_alerts::unknownError();
            }
            emitState(next);
        });
}

}  // namespace accounts
