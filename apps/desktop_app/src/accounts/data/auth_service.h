#pragma once
// The account requests: sign-in, sign-up and sign-out, the one-time codes, and the referral
// code check. Every call asks the online check first ("Client Offline"); failures are logged
// once at SEVERE with the call's own text and reach the caller as a NetworkFailure. Server
// refusals are results (the message), not failures.
#include "accounts/data/account_futures.h"
#include "accounts/data/account_sync.h"
#include "core/api/api_client.h"
#include "core/foundation/logger.h"
#include "core/network/connectivity_service.h"
#include "core/storage/storage_client.h"

#include <QFuture>
#include <QObject>

#include <functional>

namespace accounts {

inline const QString kSignInFailed = QStringLiteral("Couldn't sign-in the user.");
inline const QString kSignUpFailed = QStringLiteral("Couldn't sign-up the user.");
inline const QString kSignOutFailed = QStringLiteral("Couldn't sign-out the user.");
inline const QString kSyncNotCompleted = QStringLiteral("Data sync is not completed");
inline const QString kOtpSendFailed = QStringLiteral("Failed! OTP sending request!");
inline const QString kOtpVerifyFailed = QStringLiteral("Failed! OTP verification request!");
inline const QString kOtpVerifyUnsuccessful = QStringLiteral("Unsuccessful! OTP verification request!");
inline const QString kReferralCheckFailed = QStringLiteral("[Request|Failure] referral code existence checking.");

// The server's numbers for the two kinds of code.
enum class OtpType { signIn = 0, signUp = 1 };

struct OtpVerification {
    Refusal message;              // the refusal, or none
    std::optional<QString> salt;  // the salt of the user's PIN hash (none for a new phone)
    bool operator==(const OtpVerification&) const = default;
};

// "success" true: none; false with a text "message": the message; else InvalidJsonException
// "Invalid data: " with the reply (secrets masked).
Refusal readStatusReply(const core::ApiResponse& response);
// As readStatusReply, and "success" true with a text "token" stores {token, no refresh record}.
Refusal readSignInReply(const core::ApiResponse& response, core::StorageClient& storage);

class AuthService {
public:
    AuthService(const core::ApiClient& client, core::StorageClient& storage, core::ConnectivityService& connectivity,
                AccountSync& sync);
    ~AuthService();

    // POST "/login" with {"userPhone", "pin" (the PIN, checked by the server against its hash), "cipherKey"}.
    QFuture<Refusal> signInWithPin(const QString& pin, const QString& userPhone);
    // POST "/signup" with {"otherReferralCode", "userName", "userPhone", "pin" (fresh salt)}.
    QFuture<Refusal> signUp(const QString& pin, const QString& otherReferralCode, const QString& userName,
                            const QString& userPhone);
    // localOnly: clears the local session at once. Otherwise refuses with "Data sync is not
    // completed" while uploads wait, then POST "/logout2" and the local clean-up.
    QFuture<Refusal> signOut(bool localOnly = false);
    // Local sign-out that first tells whether unsent changes would be lost: none when the queue
    // was empty and the session is cleared; kSyncNotCompleted (nothing cleared) otherwise, unless
    // `discardUnsent` is set.
    QFuture<Refusal> signOutLocally(bool discardUnsent);

    QFuture<Refusal> sendOtp(const QString& phone, const QString& signature, OtpType type);
    QFuture<OtpVerification> verifyOtp(const QString& phone, int code, OtpType type);

    // GET "/verify-referral-code?otherReferralCode=<code>": none when valid (or when the server
    // gives no message), else the message.
    QFuture<Refusal> checkReferralCode(const QString& code);

    const core::Logger& logger() const { return logger_; }

private:
    QFuture<Refusal> clearSession();
    QFuture<Refusal> postHashedPin(const QString& path, const QString& failureText,
                                   std::function<QFuture<QString>()> hash,
                                   std::function<QString(const QString&)> bodyOf);
    QString authUrlBase() const;

    const core::ApiClient& client_;
    core::StorageClient& storage_;
    core::ConnectivityService& connectivity_;
    AccountSync& sync_;
    const core::Logger& logger_;
    std::unique_ptr<QObject> context_;  // continuations that must run on the owner's thread
};

}  // namespace accounts
