/*
 * Runs the phone check behind both forms and publishes each step as a new state. The same lookup
 * is read in opposite ways: a missing account is the wrong turn for sign-in and the right one for
 * sign-up. Each attempt first emits loading with an empty alert, so an alert that follows is seen
 * as new by pages that compare the old state with the new one.
 */
#include "accounts/state/sign_in_cubits.h"

#include "accounts/state/failure_alert.h"
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

namespace accounts {

SignInCubit::SignInCubit(UserRepository& users, QObject* parent) : Cubit(SignInState{}, parent), users_(users) {}

void SignInCubit::checkRegisteredPhone(const QString& phone) {
    emitState(uikit::withAlert(state(), SignInStatus::loading, uikit::StatusAlert::empty()));
    whenDone<Refusal>(
        users_.checkUserExists(phone), this,
        [this, phone](const Refusal& notRegistered) {
            SignInState next = state();
            next.userPhone = phone;
            // An empty refusal means that the phone has an account. The phone is stored in the
            // same emit as the status, because the page passes it on as soon as it sees either
            // outcome.
            next.status = notRegistered ? SignInStatus::userNotFound : SignInStatus::success;
            emitState(next);
        },
        [this](std::exception_ptr error) {
            emitState(uikit::withAlert(state(), SignInStatus::failure, failureAlert(error)));
        });
}

SignUpCubit::SignUpCubit(UserRepository& users, AuthService& auth, const QString& userPhone, QObject* parent)
    : Cubit(SignUpState{.userPhone = userPhone}, parent),
      users_(users),
      auth_(auth) {}

void SignUpCubit::setTermsAccepted(bool accepted) {
    emitState(uikit::withMember(state(), &SignUpState::termsAccepted, accepted));
}

void SignUpCubit::toggleReferralCode() {
    // This flips the flag instead of taking a value, so it must be called exactly once for each
    // change of the box, or the two drift apart.
    emitState(uikit::withMember(state(), &SignUpState::hasReferralCode, !state().hasReferralCode));
}

void SignUpCubit::enableAlwaysValidate() {
    emitState(uikit::withMember(state(), &SignUpState::validateAlways, true));
}

void SignUpCubit::succeed(const QString& userName, const QString& phone, const QString& referralCode) {
    // Names, phone, code and status go out in one emit, since the page reads them all at the
    // moment the status turns to success.
    SignUpState next = state();
    next.status = SignUpStatus::success;
    next.userName = userName;
    next.userPhone = phone;
    next.referralCode = referralCode;
    emitState(next);
}

void SignUpCubit::fail(std::exception_ptr error) {
    emitState(uikit::withAlert(state(), SignUpStatus::failure, failureAlert(error)));
}

void SignUpCubit::continueSignUp(const QString& userName, const QString& phone, const QString& referralCodeText) {
    // Read once at the start, so later changes to the box do not affect this attempt. With the box
    // ticked " AB12 " becomes "AB12"; with it clear the code is empty and its check is skipped.
    const QString referralCode = state().hasReferralCode ? referralCodeText.trimmed() : QString();
    emitState(uikit::withAlert(state(), SignUpStatus::loading, uikit::StatusAlert::empty()));
    whenDone<Refusal>(
        users_.checkUserExists(phone), this,
        [this, userName, phone, referralCode](const Refusal& notRegistered) {
            // No refusal means the account exists, which ends the sign-up.
            if (!notRegistered) {
                emitState(
                    uikit::withAlert(state(), SignUpStatus::failure, uikit::StatusAlert::warning(kUserAlreadyExists)));
                return;
            }
            if (referralCode.isEmpty()) {
                succeed(userName, phone, QString());
                return;
            }
            whenDone<Refusal>(
                auth_.checkReferralCode(referralCode), this,
                [this, userName, phone, referralCode](const Refusal& refused) {
                    if (!refused) {
                        succeed(userName, phone, referralCode);
                        return;
                    }
                    emitState(uikit::withAlert(state(), SignUpStatus::failure, uikit::StatusAlert::warning(*refused)));
                },
                [this](std::exception_ptr e) { fail(e); });
        },
        [this](std::exception_ptr e) { fail(e); });
}

}  // namespace accounts
