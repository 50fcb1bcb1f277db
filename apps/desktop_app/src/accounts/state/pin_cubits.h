#pragma once
// State objects of the PIN entry screen (server sign-in after the code, or the local check
// that unlocks the application) and of the PIN set screen (sign-up, or a reset after the code).
#include "accounts/data/account_sync.h"
#include "accounts/data/auth_service.h"
#include "accounts/data/user_repository.h"
#include "accounts/state/account_session.h"
#include "core/foundation/cubit.h"
#include "uikit/status_alert.h"

#include <functional>
#include <optional>

namespace accounts {

namespace from_values {
inline const QString kSignIn = QStringLiteral("from_sign_in");
inline const QString kSignUp = QStringLiteral("from_sign_up");
inline const QString kInitialRoute = QStringLiteral("from_initial_route");
inline const QString kAddNewBusinessUser = QStringLiteral("from_add_new_business_user");
inline const QString kDeleteBusiness = QStringLiteral("from_delete_business");
}  // namespace from_values

inline const QString kPinValidationFailed = QStringLiteral("Pin Validation Failed!");
// The PIN on the server was replaced, but the sign-in with it was refused.
inline const QString kPinChangedSignInFailed = QStringLiteral("Your PIN was changed, but signing in failed: ");

enum class PinEntryStatus { initial, loading, success, failure };
enum class PinSetStatus { initial, loading, success, failure };

struct PinEntryState {
    PinEntryStatus status = PinEntryStatus::initial;
    uikit::StatusAlert alert;
    bool pinVisible = false;
    bool operator==(const PinEntryState& o) const {
        return status == o.status && alert.sameAs(o.alert) && pinVisible == o.pinVisible;
    }
};

struct PinSetState {
    PinSetStatus status = PinSetStatus::initial;
    uikit::StatusAlert alert;
    QString pin;
    QString confirmPin;
    bool validated = false;
    bool operator==(const PinSetState& o) const {
        return status == o.status && alert.sameAs(o.alert) && pin == o.pin && confirmPin == o.confirmPin &&
               validated == o.validated;
    }
};

// What a PIN screen needs besides its road.
struct PinServices {
    AuthService& auth;
    UserRepository& users;
    AccountSync& sync;
    AccountSession& session;
};

class PinEntryCubit : public core::Cubit<PinEntryState> {
    Q_OBJECT
public:
    PinEntryCubit(PinServices services, std::optional<QString> userPhone, std::optional<QString> salt,
                  QObject* parent = nullptr);
    void togglePinVisibility();
    // Checks the PIN against the signed-in user's stored hash; a wrong PIN runs clearPin.
    void verifyPinAndUnlock(const QString& pin, std::function<void()> clearPin);
    // Signs in on the server with the PIN hashed with the code's salt.
    void signInAfterOtp(const QString& pin);

private:
    void fail(std::exception_ptr error);
    PinServices services_;
    std::optional<QString> userPhone_;
    std::optional<QString> salt_;
};

class PinSetCubit : public core::Cubit<PinSetState> {
    Q_OBJECT
public:
    PinSetCubit(PinServices services, std::optional<QString> salt, std::optional<QString> userName,
                std::optional<QString> userPhone, std::optional<QString> referralCode, QObject* parent = nullptr);
    void setPin(const QString& text);
    void setConfirmPin(const QString& text);
    // Every press starts from validated = false, so a second press after a failure submits again.
    void validatePinSet();
    void signUpWithPin(const QString& pin);
    void resetPinAndContinue(const QString& pin, const QString& from);

private:
    void fail(std::exception_ptr error);
    void failWith(const QString& message);
    void succeed();
    PinServices services_;
    std::optional<QString> salt_;
    std::optional<QString> userName_;
    std::optional<QString> userPhone_;
    std::optional<QString> referralCode_;
};

// After a sign-in or sign-up on the server: the sync starts over for the new session and the
// signed-in user's row is awaited (with a time-out).
QFuture<void> restartSyncAndLoadUser(AccountSync& sync, UserRepository& users, QObject* context);

}  // namespace accounts
