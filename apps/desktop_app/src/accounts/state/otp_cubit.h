#pragma once
// The one-time code screen's state: sends up to three codes (a resend 21 s after a send, a lock
// of one hour after the third), takes the typed code and has the server verify it.
#include "accounts/data/auth_service.h"
#include "core/foundation/cubit.h"
#include "uikit/status_alert.h"

#include <QTimer>

#include <chrono>
#include <functional>

namespace accounts {

inline const QString kMaxOtpAttempts = QStringLiteral("Maximum OTP attempts reached");
inline const QString kDefaultOtpSignature = QStringLiteral("Brivano");
inline constexpr int kOtpLength = 5;
inline constexpr int kOtpMaxSends = 3;
inline constexpr std::chrono::seconds kResendSeconds{20};
inline constexpr std::chrono::seconds kLockSeconds{3600};

enum class OtpVerificationStatus { sending, sent, verifying, verified, initial, failure };

struct OtpVerificationState {
    OtpVerificationStatus status = OtpVerificationStatus::sending;
    uikit::StatusAlert alert;
    std::chrono::seconds resendCountdown = kResendSeconds;
    QString code;
    bool canResend = false;
    int sendCount = 0;
    std::chrono::seconds lockCountdown = kLockSeconds;
    QString salt;
    QString signature;
    bool resendLocked = false;
    bool operator==(const OtpVerificationState& o) const {
        return status == o.status && alert.sameAs(o.alert) && resendCountdown == o.resendCountdown && code == o.code &&
               canResend == o.canResend && sendCount == o.sendCount && lockCountdown == o.lockCountdown &&
               salt == o.salt && signature == o.signature && resendLocked == o.resendLocked;
    }
};

// The typed code as a number: exactly five ASCII digits, else none.
std::optional<int> parseOtpCode(const QString& code);

class OtpVerificationCubit : public core::Cubit<OtpVerificationState> {
    Q_OBJECT
public:
    using SignatureProvider = std::function<QFuture<std::optional<QString>>()>;
    // Loads the signature right after creation (on the next turn of the event loop).
    OtpVerificationCubit(AuthService& auth, OtpType type, QString phone, SignatureProvider signatureProvider = {},
                         QObject* parent = nullptr);

    void loadOtpSignature();
    void sendOtpCode();
    void verifyOtpCode();
    void setOtpCode(const QString& text);
    void startResendCountdown();
    void startLockCountdown();
    // One second of each countdown (the timers call these; tests may too).
    void tickResend();
    void tickLock();

    bool resendTimerRunning() const { return resendTimer_.isActive(); }
    bool lockTimerRunning() const { return lockTimer_.isActive(); }
    OtpType otpType() const { return type_; }

private:
    AuthService& auth_;
    OtpType type_;
    QString phone_;
    SignatureProvider signatureProvider_;
    QTimer resendTimer_;
    QTimer lockTimer_;
    std::chrono::seconds resendLeft_{0};
    std::chrono::seconds lockLeft_{0};
};

}  // namespace accounts
