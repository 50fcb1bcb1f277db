/*
 * Sends the account requests and keeps the stored token record in step with their replies. Each
 * server request runs inside core::runApiCall; a refusal comes back as a value, while a reply that
 * breaks the expected form is mostly thrown. Sign-in and sign-up share postHashedPin, which needs
 * a token record already in storage; verifyOtp is one call that writes it. The sign-out calls end
 * in clearSession, after an upload queue check unless the caller skips it. Continuations hold
 * plain pointers to the client, storage and sync objects, so these must outlive a running request.
 */
#include "accounts/data/auth_service.h"
#include "core/foundation/future_steps.h"

#include "accounts/data/pin_hash.h"
#include "core/api/api_call.h"
#include "core/api/api_reply.h"
#include "core/network/network_failure.h"
#include "core/startup/clear_local_session.h"
#include "core/tokens/session_token_repository.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace accounts {
namespace {

// The compact form has no spaces or final newline. orderedBody relies on this when it cuts exactly
// one character from either end.
QString jsonText(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Bodies keep their keys in the order the server documents.
QString orderedBody(std::initializer_list<std::pair<const char*, QJsonValue>> pairs) {
    // QJsonObject sorts its keys, so a single object would lose the given order. Each pair is
    // therefore written as its own object and the pieces are joined by commas. A key given twice
    // would appear twice, and an empty list gives "{}".
    QString out = QStringLiteral("{");
    bool first = true;
    for (const auto& [key, value] : pairs) {
        if (!first) out += QLatin1Char(',');
        first = false;
        QJsonObject one;
        one.insert(QString::fromLatin1(key), value);
        QString piece = jsonText(one);
        // Cuts the braces off the one-pair object: {"otp":12} has 10 characters, and mid(1, 8)
        // leaves "otp":12.
        out += piece.mid(1, piece.size() - 2);
    }
    return out + QLatin1Char('}');
}

core::ApiRequestOptions withBearerAndBody(const std::optional<QString>& token, const QString& body) {
    return core::requestOptions(core::defaultRequestOptions(), {.token = token, .body = body});
}

// Starts from bare options instead of defaultRequestOptions and reads no token record, so the
// referral check also works for someone who has not signed in yet.
core::ApiRequestOptions plainOptions() {
    core::ApiRequestOptions options;
    options.interceptors = {};
    return options;
}

}  // namespace

Refusal readStatusReply(const core::ApiResponse& response) { return core::readSuccessOrMessage(response); }

Refusal readSignInReply(const core::ApiResponse& response, core::StorageClient& storage) {
    const QJsonObject reply = core::readResponseObject(response);
    const QJsonValue success = reply.value("success");
    if (success.isBool() && success.toBool() && reply.value("token").isString()) {
        // Replaces the whole record, so an earlier refresh record is dropped. Until another one is
        // stored, the server sign-out in signOut stops with TokenNotInitializedException.
        core::writeTokenRecord(storage, core::TokenRecord{reply.value("token").toString(), std::nullopt});
        return std::nullopt;
    }
    // A refusal needs both a boolean false and a text message. A success without a text token also
    // gets past this line and ends in the exception below.
    if (success.isBool() && !success.toBool() && reply.value("message").isString())
        return reply.value("message").toString();
    throw core::InvalidJsonException(QStringLiteral("Invalid data: ") + core::replyText(reply));
}

// A QObject belongs to the thread that creates it, so the thread that builds the service is the
// one its context-bound continuations run on.
AuthService::AuthService(const core::ApiClient& client, core::StorageClient& storage,
                         core::ConnectivityService& connectivity, AccountSync& sync)
    : client_(client),
      storage_(storage),
      connectivity_(connectivity),
      sync_(sync),
      logger_(core::Logger::get(QStringLiteral("AuthService"))),
      context_(std::make_unique<QObject>()) {}

AuthService::~AuthService() = default;

QString AuthService::authUrlBase() const { return core::authApiBase(client_.apiBase()); }

// Both post a PIN (sign-up its new hash): the value is made after the connectivity check, its body is
// posted with the stored token, and the reply signs the user in.
QFuture<Refusal> AuthService::postHashedPin(const QString& path, const QString& failureText,
                                            std::function<QFuture<QString>()> hash,
                                            std::function<QString(const QString&)> bodyOf) {
    // Copied to locals because naming a member inside a [=] lambda would capture this instead. The
    // request then works on the collaborators without going through the service object.
    const core::ApiClient* client = &client_;
    core::StorageClient* storage = &storage_;
    QObject* context = context_.get();
    const QUrl url(authUrlBase() + path);
    return core::runApiCall<Refusal>(&connectivity_, logger_, {.failureText = failureText}, [=]() -> QFuture<Refusal> {
        // Read inside the operation, so the token sent is the one stored when the request starts,
        // not when the caller asked for it.
        const QString token = core::requireTokenRecord(*storage).token;
        // The continuation itself returns a future, which gives a future within a future. unwrap
        // flattens it, so the caller waits for the server's reply and not just for the hash.
        return core::thenValueOn(
                   hash(), context,
                   [=](const QString& hashed) {
                       return client->postJson(withBearerAndBody(token, bodyOf(hashed)), url)
                           .then([storage](const core::ApiResponse& r) { return readSignInReply(r, *storage); });
                   })
            .unwrap();
    });
}

QFuture<Refusal> AuthService::signInWithPin(const QString& pin, const QString& userPhone) {
    core::StorageClient* storage = &storage_;
    // The PIN itself: the server checks it against the hash it holds, so that the hash (in a synced
    // users row or a copy of the server's data) never signs anyone in.
    return postHashedPin(
        QStringLiteral("/login"), kSignInFailed, [pin] { return QtFuture::makeReadyFuture(pin); },
        [userPhone, storage](const QString& sent) {
            // The closure reads the database key when the body is built, not when signInWithPin is
            // called.
            return orderedBody({{"userPhone", userPhone}, {"pin", sent}, {"cipherKey", storage->databaseKey()}});
        });
}

QFuture<Refusal> AuthService::signUp(const QString& pin, const QString& otherReferralCode, const QString& userName,
                                     const QString& userPhone) {
    // Hashing starts only when postHashedPin calls this closure, so no hash is computed for a call
    // that stops at the connectivity check. The body carries the hash and not the PIN.
    return postHashedPin(
        QStringLiteral("/signup"), kSignUpFailed, [pin] { return hashPinAsync(pin); },
        [otherReferralCode, userName, userPhone](const QString& hash) {
            return orderedBody({{"otherReferralCode", otherReferralCode},
                                {"userName", userName},
                                {"userPhone", userPhone},
                                {"pin", hash}});
        });
}

QFuture<Refusal> AuthService::clearSession() {
    // Turns the callback style of clearLocalSession into a future. The promise is shared because
    // QPromise can only be moved, while a std::function needs a callable that can be copied.
    auto promise = std::make_shared<QPromise<Refusal>>();
    promise->start();
    AccountSync* sync = &sync_;
    QObject* context = context_.get();
    // Both outcomes of the reset must call done, because that is how clearLocalSession learns that
    // the reset has ended.
    core::ResetSyncData reset = [sync, context](core::Completion done) {
        whenDone(
            sync->resetSyncData(), context, [done] { done(nullptr); }, [done](std::exception_ptr e) { done(e); });
    };
    core::clearLocalSession(reset, storage_, [promise](std::exception_ptr error) {
        if (error)
            promise->setException(error);
        else
            promise->addResult(Refusal{});
        // Needed after a result and after an exception alike: without it the future would not
        // count as finished and its continuations would not run.
        promise->finish();
    });
    return promise->future();
}

QFuture<Refusal> AuthService::signOut(bool localOnly) {
    // Goes round runApiCall and the queue check, so this path works offline and drops changes that
    // still wait for upload.
    if (localOnly) return clearSession();
    const core::ApiClient* client = &client_;
    core::StorageClient* storage = &storage_;
    AccountSync* sync = &sync_;
    QObject* context = context_.get();
    AuthService* self = this;
    const QUrl url(authUrlBase() + QStringLiteral("/logout2"));
    return core::runApiCall<Refusal>(
        &connectivity_, logger_, {.failureText = kSignOutFailed}, [=]() -> QFuture<Refusal> {
            return core::thenValueOn(
                       sync->isUploadQueueEmpty(), context,
                       [=](bool empty) -> QFuture<Refusal> {
                           // Checked before the token is read or anything is posted, so a refusal
                           // here leaves both the server session and the local one as they were.
                           if (!empty) return readyFuture<Refusal>(kSyncNotCompleted);
                           const core::TokenRecord record = core::requireTokenRecord(*storage);
                           if (!record.refreshTokenRecord) throw core::TokenNotInitializedException();
                           const QString body = core::refreshTokenBody(*record.refreshTokenRecord);
                           return core::thenValueOn(
                                      client->postJson(
                                          core::requestOptions(core::defaultRequestOptions(), {.body = body}), url),
                                      context,
                                      [=](const core::ApiResponse& r) -> QFuture<Refusal> {
                                          // The local session is cleared only after the server has
                                          // accepted. A refusal or an unreadable reply keeps the
                                          // tokens and the data, so the user can try again.
                                          const Refusal refusal = readStatusReply(r);
                                          if (refusal) return readyFuture<Refusal>(refusal);
                                          return self->clearSession();
                                      })
                               .unwrap();
                       })
                .unwrap();
        });
}

QFuture<Refusal> AuthService::signOutLocally(bool discardUnsent) {
    if (discardUnsent) return clearSession();
    // Asks only the local queue and does not use runApiCall, so it needs no connection. If the
    // queue check itself fails, the failure goes to the caller and nothing is cleared.
    return core::thenValueOn(sync_.isUploadQueueEmpty(), context_.get(),
                             [this](bool empty) -> QFuture<Refusal> {
                                 if (!empty) return readyFuture<Refusal>(kSyncNotCompleted);
                                 return clearSession();
                             })
        .unwrap();
}

QFuture<Refusal> AuthService::sendOtp(const QString& phone, const QString& signature, OtpType type) {
    const core::ApiClient* client = &client_;
    const QUrl url(authUrlBase() + QStringLiteral("/sendOtp"));
    // The enum travels as its number, so OtpType::signUp is sent as 1. Renumbering the enum would
    // change the request.
    const QString body =
        orderedBody({{"phoneNumber", phone}, {"signature", signature}, {"otpType", static_cast<int>(type)}});
    return core::runApiCall<Refusal>(
        &connectivity_, logger_, {.failureText = kOtpSendFailed}, [=]() -> QFuture<Refusal> {
            return client->postJson(withBearerAndBody(std::nullopt, body), url).then([](const core::ApiResponse& r) {
                return readStatusReply(r);
            });
        });
}

QFuture<OtpVerification> AuthService::verifyOtp(const QString& phone, int code, OtpType type) {
    const core::ApiClient* client = &client_;
    core::StorageClient* storage = &storage_;
    const QUrl url(authUrlBase() + QStringLiteral("/verifyOtp"));
    const QString body = orderedBody({{"phoneNumber", phone}, {"otp", code}, {"otpType", static_cast<int>(type)}});
    return core::runApiCall<
        OtpVerification>(&connectivity_, logger_, {.failureText = kOtpVerifyFailed}, [=]() -> QFuture<OtpVerification> {
        return client->postJson(withBearerAndBody(std::nullopt, body), url).then([storage](const core::ApiResponse& r) {
            const QJsonObject reply = core::readResponseObject(r);
            const QJsonValue salt = reply.value("salt");
            // The salt may be null but must be present: value() gives an undefined value for a
            // missing key, and isNull is false for that. So
            // {"success":true,"token":"t","salt":null} passes, and the same reply without "salt"
            // does not.
            const bool ok = reply.value("success").isBool() && reply.value("success").toBool() &&
                            reply.value("token").isString() && (salt.isString() || salt.isNull());
            if (!ok) {
                const QJsonValue message = reply.value("message");
                // Malformed replies land here too and become a message instead of an exception,
                // unlike in readStatusReply.
                return OtpVerification{message.isString() ? message.toString() : kOtpVerifyUnsuccessful, std::nullopt};
            }
            // Starts from the stored record, or an empty one on first use, instead of building a
            // new record as readSignInReply does. postHashedPin later requires this token.
            core::writeTokenRecord(
                *storage, core::withToken(core::readTokenRecordOrEmpty(*storage), reply.value("token").toString()));
            return OtpVerification{std::nullopt,
                                   salt.isString() ? std::optional<QString>(salt.toString()) : std::nullopt};
        });
    });
}

QFuture<Refusal> AuthService::checkReferralCode(const QString& code) {
    const core::ApiClient* client = &client_;
    // Escaping keeps special characters inside the parameter's value: "A&B" becomes "A%26B"
    // instead of starting a second parameter.
    const QUrl url(authUrlBase() + QStringLiteral("/verify-referral-code?otherReferralCode=") +
                   QString::fromLatin1(QUrl::toPercentEncoding(code)));
    return core::runApiCall<Refusal>(
        &connectivity_, logger_, {.failureText = kReferralCheckFailed}, [=]() -> QFuture<Refusal> {
            return client->getJson(plainOptions(), url).then([](const core::ApiResponse& r) -> Refusal {
                const QJsonObject reply = core::readResponseObject(r);
                const QJsonValue success = reply.value("success");
                if (success.isBool() && success.toBool()) return std::nullopt;
                const QJsonValue message = reply.value("message");
                // Does not throw on an odd reply as readStatusReply does; only a text message
                // counts as a refusal.
                return message.isString() ? Refusal(message.toString()) : std::nullopt;
            });
        });
}

}  // namespace accounts
