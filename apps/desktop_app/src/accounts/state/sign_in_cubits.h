/*
 * Keeps what each form knows in a plain struct that is replaced as a whole, with the outcome told
 * by its status. Sign-in separates an unknown phone from a failure, because that case leads on to
 * sign-up instead of an error. Sign-up has no such value: there a known phone is a failure with a
 * warning. The repository and the service are held by reference and must outlive the cubits.
 */
#pragma once
// State objects of the sign-in and sign-up forms: both only check the phone (and the referral
// code) and hand the person on to the one-time code.
#include "accounts/data/auth_service.h"
#include "accounts/data/user_repository.h"
#include "core/foundation/cubit.h"
#include "uikit/status_alert.h"

namespace accounts {

inline const QString kUserAlreadyExists = QStringLiteral("User already exists by the entered phone number.");

enum class SignInStatus { initial, loading, success, userNotFound, failure };

struct SignInState {
    SignInStatus status = SignInStatus::initial;
    QString userPhone;
    uikit::StatusAlert alert;
    // Alerts are compared through sameAs, so this operator is written out by hand; a new field has
    // to be added here too.
    bool operator==(const SignInState& o) const {
        return status == o.status && userPhone == o.userPhone && alert.sameAs(o.alert);
    }
};

class SignInCubit : public core::Cubit<SignInState> {
    Q_OBJECT
public:
    explicit SignInCubit(UserRepository& users, QObject* parent = nullptr);
    void checkRegisteredPhone(const QString& phone);

private:
    UserRepository& users_;
};

enum class SignUpStatus { initial, loading, success, failure };
enum class SignUpType { owner };

struct SignUpState {
    QString userName;
    QString userPhone;
    SignUpStatus status = SignUpStatus::initial;
    uikit::StatusAlert alert;
    bool termsAccepted = false;
    // The enum has a single value, so this field cannot differ between two states and the
    // comparison leaves it out.
    SignUpType signUpType = SignUpType::owner;
    bool validateAlways = false;
    bool hasReferralCode = false;
    // Unset until a sign-up succeeds; a success without a code stores an empty string.
    std::optional<QString> referralCode;
    bool operator==(const SignUpState& o) const {
        return userName == o.userName && userPhone == o.userPhone && status == o.status && alert.sameAs(o.alert) &&
               termsAccepted == o.termsAccepted && validateAlways == o.validateAlways &&
               hasReferralCode == o.hasReferralCode && referralCode == o.referralCode;
    }
};

class SignUpCubit : public core::Cubit<SignUpState> {
    Q_OBJECT
public:
    SignUpCubit(UserRepository& users, AuthService& auth, const QString& userPhone = {}, QObject* parent = nullptr);
    // A referral code is only checked and sent while its box is ticked.
    void continueSignUp(const QString& userName, const QString& phone, const QString& referralCode);
    void setTermsAccepted(bool accepted);
    void toggleReferralCode();
    void enableAlwaysValidate();

private:
    void succeed(const QString& userName, const QString& phone, const QString& referralCode);
    void fail(std::exception_ptr error);
    UserRepository& users_;
    AuthService& auth_;
};

}  // namespace accounts
