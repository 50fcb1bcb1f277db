/*
 * Runs the PIN entry and PIN set screens: each action emits loading, starts an asynchronous
 * account call and ends in success or failure. A refusal arrives as a value and shows its text,
 * while an exception goes through fail. After a server sign-in or sign-up, restartSyncAndLoadUser
 * must finish before the application is unlocked. Success is emitted after the unlock, so a
 * listener that reacts to it finds the session already open.
 */
#include "accounts/state/pin_cubits.h"
#include "core/foundation/future_steps.h"

#include "accounts/state/failure_alert.h"
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

namespace accounts {

// Chains three steps, each started only when the one before has finished: reset the sync data,
// connect, wait for the user. An exception in one step skips the rest and reaches the caller
// through the returned future. The steps run after this function has returned, so sync and users
// must outlive the chain.
QFuture<void> restartSyncAndLoadUser(AccountSync& sync, UserRepository& users, QObject* context) {
    AccountSync* s = &sync;
    UserRepository* u = &users;
    // The continuation itself returns a future, so unwrap flattens the nested result into one that
    // finishes when connecting does.
    QFuture<void> connected =
        core::thenValueOn(sync.resetSyncData(), context, [s] { return s->connectSync(); }).unwrap();
    // The account is dropped at the end because callers need to know only that it has arrived.
    return core::thenValueOn(connected, context, [u] { return u->currentUser(CurrentUserMode::wait); })
        .unwrap()
        .then([](const UserAccount&) {});
}

// Phone and salt may be absent: verifyPinAndUnlock uses neither, while signInAfterOtp does nothing
// unless both are there.
PinEntryCubit::PinEntryCubit(PinServices services, std::optional<QString> userPhone, std::optional<QString> salt,
                             QObject* parent)
    : Cubit(PinEntryState{}, parent),
      services_(services),
      userPhone_(std::move(userPhone)),
      salt_(std::move(salt)) {}

void PinEntryCubit::togglePinVisibility() {
    emitState(uikit::withMember(state(), &PinEntryState::pinVisible, !state().pinVisible));
}

void PinEntryCubit::fail(std::exception_ptr error) {
    emitState(uikit::withAlert(state(), PinEntryStatus::failure, failureAlert(error)));
}

// Works without a server sign-in or a sync restart, so a correct PIN unlocks at once. clearPin may
// be an empty function, hence the test before the call; it runs before the failure is emitted.
void PinEntryCubit::verifyPinAndUnlock(const QString& pin, std::function<void()> clearPin) {
    emitState(uikit::withAlert(state(), PinEntryStatus::loading, uikit::StatusAlert::empty()));
    whenDone<Refusal>(
        services_.users.verifyPinLocally(pin), this,
        [this, clearPin](const Refusal& refused) {
            if (refused) {
                if (clearPin) clearPin();
                PinEntryState next = state();
                next.status = PinEntryStatus::failure;
                // The repository's text is English; the screen says it in the user's language.
                next.alert = uikit::StatusAlert::error(*refused == kPinNotVerified ? uikit::tr2(kPinNotVerifiedText)
                                                                                  : *refused);
                emitState(next);
                return;
            }
            services_.session.unlockApp();
            emitState(uikit::withMember(state(), &PinEntryState::status, PinEntryStatus::success));
        },
        [this](std::exception_ptr e) { fail(e); });
}

// Returns with no state change when the phone or the salt is missing, so the screen doesn't enter
// loading. Otherwise success needs both the accepted PIN and the loaded user; if either fails, the
// application stays locked.
void PinEntryCubit::signInAfterOtp(const QString& pin) {
    if (!salt_ || !userPhone_) return;
    emitState(uikit::withAlert(state(), PinEntryStatus::loading, uikit::StatusAlert::empty()));
    whenDone<Refusal>(
        services_.auth.signInWithPin(pin, *userPhone_), this,
        [this](const Refusal& refused) {
            if (refused) {
                emitState(uikit::withAlert(state(), PinEntryStatus::failure, uikit::StatusAlert::error(*refused)));
                return;
            }
            // Started from inside the first handler, because the sync may restart only after the
            // server has accepted the PIN.
            whenDone(
                restartSyncAndLoadUser(services_.sync, services_.users, this), this,
                [this] {
                    services_.session.unlockApp();
                    emitState(uikit::withMember(state(), &PinEntryState::status, PinEntryStatus::success));
                },
                [this](std::exception_ptr e) { fail(e); });
        },
        [this](std::exception_ptr e) { fail(e); });
}

PinSetCubit::PinSetCubit(PinServices services, std::optional<QString> salt, std::optional<QString> userName,
                         std::optional<QString> userPhone, std::optional<QString> referralCode, QObject* parent)
    : Cubit(PinSetState{}, parent),
      services_(services),
      salt_(std::move(salt)),
      userName_(std::move(userName)),
      userPhone_(std::move(userPhone)),
      referralCode_(std::move(referralCode)) {}

void PinSetCubit::setPin(const QString& text) {
    emitState(uikit::withMember(state(), &PinSetState::pin, text));
}

void PinSetCubit::setConfirmPin(const QString& text) {
    emitState(uikit::withMember(state(), &PinSetState::confirmPin, text));
}

// Compares the two entries and nothing else: 1234 with 1234 sets validated, 1234 with 1235 gives
// failure and an alert. A match leaves status as it was, so an earlier failure stays there until a
// submit emits loading.
void PinSetCubit::validatePinSet() {
    PinSetState cleared = state();
    cleared.alert = uikit::StatusAlert::empty();
    cleared.validated = false;
    emitState(cleared);
    PinSetState next = state();
    if (next.pin == next.confirmPin) {
        next.validated = true;
    } else {
        next.status = PinSetStatus::failure;
        next.alert = uikit::StatusAlert::error(kPinValidationFailed);
    }
    emitState(next);
}

void PinSetCubit::fail(std::exception_ptr error) {
    emitState(uikit::withAlert(state(), PinSetStatus::failure, failureAlert(error)));
}

// For refusals, whose text is already at hand; fail is for exceptions, whose text has to be
// derived first.
void PinSetCubit::failWith(const QString& message) {
    emitState(uikit::withAlert(state(), PinSetStatus::failure, uikit::StatusAlert::error(message)));
}

// Shared ending of sign-up and both reset roads, which keeps the unlock ahead of the success state
// in all of them.
void PinSetCubit::succeed() {
    services_.session.unlockApp();
    emitState(uikit::withMember(state(), &PinSetState::status, PinSetStatus::success));
}

// Does nothing without a name and a phone. The referral code is optional, and an absent one is
// sent as an empty string.
void PinSetCubit::signUpWithPin(const QString& pin) {
    if (!userName_ || !userPhone_) return;
    emitState(uikit::withAlert(state(), PinSetStatus::loading, uikit::StatusAlert::empty()));
    whenDone<Refusal>(
        services_.auth.signUp(pin, referralCode_.value_or(QString()), *userName_, *userPhone_), this,
        [this](const Refusal& refused) {
            if (refused) return failWith(*refused);
            whenDone(
                restartSyncAndLoadUser(services_.sync, services_.users, this), this, [this] { succeed(); },
                [this](std::exception_ptr e) { fail(e); });
        },
        [this](std::exception_ptr e) { fail(e); });
}

// Replaces the PIN on the server, then takes one of two roads. From the initial route it doesn't
// sign in again but renews the business connection and loads the user; any other value of from
// signs in with the new PIN and restarts the sync. Without a salt and a phone it does nothing.
void PinSetCubit::resetPinAndContinue(const QString& pin, const QString& from) {
    if (!salt_ || !userPhone_) return;
    emitState(uikit::withAlert(state(), PinSetStatus::loading, uikit::StatusAlert::empty()));
    const QString salt = *salt_;
    const QString phone = *userPhone_;
    // The handler captures pin, phone and from by value, because it runs after this method has
    // returned and its arguments are gone.
    whenDone<Refusal>(
        services_.users.resetPin(pin, salt, phone), this,
        [this, pin, phone, from](const Refusal& refused) {
            if (refused) return failWith(*refused);
            if (from == from_values::kInitialRoute) {
                // The code step left a code token in the record: renew the business token before
                // the application works with it again.
                const QString businessId = services_.session.currentBusinessId();
                // With no current business there is nothing to renew. An already finished future
                // stands in, so the user is loaded by the same chain in both cases.
                QFuture<void> renewed = businessId.isEmpty()
                                            ? readyFuture<bool>(true).then([](bool) {})
                                            : services_.sync.reconnectSyncForBusiness(businessId, true);
                QFuture<void> loaded =
                    core::thenValueOn(renewed, this,
                                      [this] { return services_.users.currentUser(CurrentUserMode::wait); })
                        .unwrap()
                        .then([](const UserAccount&) {});
                // A failed renewal also ends here: its exception passes through the loading step
                // to the error handler, and succeed isn't called.
                whenDone(
                    loaded, this, [this] { succeed(); }, [this](std::exception_ptr e) { fail(e); });
                return;
            }
            whenDone<Refusal>(
                services_.auth.signInWithPin(pin, phone), this,
                [this](const Refusal& signInRefused) {
                    // The new PIN is already in force at this point, so the prefix tells the user
                    // to use it from now on even though the sign-in was refused.
                    if (signInRefused) return failWith(kPinChangedSignInFailed + *signInRefused);
                    whenDone(
                        restartSyncAndLoadUser(services_.sync, services_.users, this), this, [this] { succeed(); },
                        [this](std::exception_ptr e) { fail(e); });
                },
                [this](std::exception_ptr e) { fail(e); });
        },
        [this](std::exception_ptr e) { fail(e); });
}

}  // namespace accounts
