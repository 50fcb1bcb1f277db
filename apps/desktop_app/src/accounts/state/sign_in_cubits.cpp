#include "accounts/state/sign_in_cubits.h"

#include "accounts/state/failure_alert.h"
#include "uikit/state_member.h"

namespace accounts {

SignInCubit::SignInCubit(UserRepository& users, QObject* parent) : Cubit(SignInState{}, parent), users_(users) {}

void SignInCubit::checkRegisteredPhone(const QString& phone) {
    SignInState loading = state();
    loading.status = SignInStatus::loading;
    loading.alert = uikit::StatusAlert::empty();
    emitState(loading);
    whenDone<Refusal>(
        users_.checkUserExists(phone), this,
        [this, phone](const Refusal& notRegistered) {
            SignInState next = state();
            next.userPhone = phone;
            next.status = notRegistered ? SignInStatus::userNotFound : SignInStatus::success;
            emitState(next);
        },
        [this](std::exception_ptr error) {
            SignInState next = state();
            next.status = SignInStatus::failure;
            next.alert = failureAlert(error);
            emitState(next);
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
    emitState(uikit::withMember(state(), &SignUpState::hasReferralCode, !state().hasReferralCode));
}

void SignUpCubit::enableAlwaysValidate() {
    emitState(uikit::withMember(state(), &SignUpState::validateAlways, true));
}

void SignUpCubit::succeed(const QString& userName, const QString& phone, const QString& referralCode) {
    SignUpState next = state();
    next.status = SignUpStatus::success;
    next.userName = userName;
    next.userPhone = phone;
    next.referralCode = referralCode;
    emitState(next);
}

void SignUpCubit::fail(std::exception_ptr error) {
    SignUpState next = state();
    next.status = SignUpStatus::failure;
    next.alert = failureAlert(error);
    emitState(next);
}

void SignUpCubit::continueSignUp(const QString& userName, const QString& phone, const QString& referralCodeText) {
    const QString referralCode = state().hasReferralCode ? referralCodeText.trimmed() : QString();
    SignUpState loading = state();
    loading.status = SignUpStatus::loading;
    loading.alert = uikit::StatusAlert::empty();
    emitState(loading);
    whenDone<Refusal>(
        users_.checkUserExists(phone), this,
        [this, userName, phone, referralCode](const Refusal& notRegistered) {
            if (!notRegistered) {
                SignUpState next = state();
                next.status = SignUpStatus::failure;
                next.alert = uikit::StatusAlert::warning(kUserAlreadyExists);
                emitState(next);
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
                    SignUpState next = state();
                    next.status = SignUpStatus::failure;
                    next.alert = uikit::StatusAlert::warning(*refused);
                    emitState(next);
                },
                [this](std::exception_ptr e) { fail(e); });
        },
        [this](std::exception_ptr e) { fail(e); });
}

}  // namespace accounts
