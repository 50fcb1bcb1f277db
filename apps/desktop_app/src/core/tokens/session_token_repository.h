#pragma once
// Reading, watching and renewing the stored session token. Token requests follow the API call
// pattern: online check, send, read; failures are logged SEVERE once and reach the caller as a
// NetworkFailure.
#include "core/api/api_client.h"
#include "core/network/connectivity_service.h"
#include "core/network/retry.h"
#include "core/storage/storage_client.h"
#include "core/tokens/jwt.h"
#include "core/tokens/token_record.h"

#include <QDateTime>
#include <QFuture>
#include <QJsonObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace core {

// ---- The stored record ----

// none for none; else the parsed record, or none with the warning
// "Cached TokenRecord is unparseable - discarding." on the logger "TokenRecord".
std::optional<TokenRecord> readCachedTokenRecord(const std::optional<QJsonObject>& json);
// From the storage's in-memory value of "tokenRecord".
std::optional<TokenRecord> readStoredTokenRecord(const StorageClient& storage);
TokenRecord readTokenRecordOrEmpty(const StorageClient& storage);
// The stored record, or TokenNotInitializedException ("Token is not initialized.").
TokenRecord requireTokenRecord(const StorageClient& storage);
// Replaces the stored record as a whole; watchers see the new one.
void writeTokenRecord(StorageClient& storage, const TokenRecord& record);
// TokenNotInitializedException for the empty record, else parseJwt of its token.
JwtToken requireDecodedToken(const TokenRecord& record);

// What the stored session allows. Only a missing, unreadable-as-a-token or expired token ends
// the session; a store that fails to answer is not the user's doing and ends nothing.
enum class StoredSession { valid, expired, storeFailed };
// Reads "tokenRecord" from the store itself (not the cache), up to `attempts` times with
// `pause` between while the store fails. Blocks: run it beside the window.
StoredSession readStoredSession(const StorageClient& storage, const QDateTime& now, int attempts = 3,
                                std::chrono::milliseconds pause = std::chrono::milliseconds(200));
// readStoredSession on a worker thread.
QFuture<StoredSession> checkStoredSession(const StorageClient& storage);
using StoredSessionCheck = std::function<QFuture<StoredSession>()>;

// ---- The two session requests ----

// apiBase + "/api" + "/Auth".
QString authApiBase(const QString& apiBase);
QUrl refreshTokenUrl(const ApiClient& client);    // authApiBase + "/refresh-token2"
QUrl businessSelectUrl(const ApiClient& client);  // authApiBase + "/business/select2"
// {"refresh_token": ...}
QString refreshTokenBody(const RefreshTokenRecord& record);
// {"userId", "businessId", "deviceId"} in this order.
QString businessSelectBody(const QString& userId, const QString& businessId, const QString& deviceId);
QFuture<ApiResponse> postRefreshToken(const ApiClient& client, const ApiRequestOptions& options);
QFuture<ApiResponse> postBusinessSelect(const ApiClient& client, const ApiRequestOptions& options);

// A reply with "success" true and text "token", "refresh_token", "audience" becomes the record
// for the business; "success" false with a text "message" is an ApiMessageException; anything
// else an InvalidJsonException "Invalid data: " and the reply (secrets masked).
TokenRecord readSessionTokenReply(const ApiResponse& response, const QString& businessId);

struct SessionTokenOptions {
    bool useCachedIfValid = false;  // hand back the stored record while it is valid for the business
    bool withRetry = false;         // retry the request step with back-off (8 attempts)
    bool serialise = false;         // one request at a time (refreshes always are: a refresh token is single-use)
};

// Requests still in flight when the repository is destroyed fail with an unknown network error.
class SessionTokenRepository {
public:
    static inline const QString kLoggerName = QStringLiteral("SessionTokenRepository");

    SessionTokenRepository(const ApiClient& client, StorageClient& storage, ConnectivityService& connectivity);
    ~SessionTokenRepository();

    TokenRecord readTokenRecordOrEmpty() const;
    TokenRecord requireTokenRecord() const;

    // The stored record at once, then every change; a deleted or unreadable value gives the
    // empty record. Listeners run on the thread that wrote the value. Ends with the subscription.
    [[nodiscard]] StorageSubscription watchTokenRecord(std::function<void(const TokenRecord&)> listener);

    // A fresh token for the business: a refresh (isRefresh) or a business select. Completes with
    // the record stored afterwards; fails with a NetworkFailure, or with InvalidTokenException
    // when the cache test meets a stored token that is not a JWT.
    QFuture<TokenRecord> obtainSessionToken(const QString& businessId, bool isRefresh, const QString& userId,
                                            SessionTokenOptions options = {});

    // The request step alone: online check, request, reply, store, read back.
    QFuture<TokenRecord> fetchSyncCredentials(const QString& businessId, bool isRefresh, const QString& userId,
                                              bool withRetry = false);

    // Tests: a fake clock for the expiry test and a fake wait for the retries.
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }
    void setRetryPolicy(RetryPolicy policy) { retryPolicy_ = std::move(policy); }

private:
    QFuture<TokenRecord> obtainNow(const QString& businessId, bool isRefresh, const QString& userId,
                                   SessionTokenOptions options);
    QFuture<TokenRecord> requestStep(const QString& businessId, bool isRefresh, const QString& userId);

    const ApiClient& client_;
    StorageClient& storage_;
    ConnectivityService& connectivity_;
    std::function<QDateTime()> now_;
    RetryPolicy retryPolicy_;
    QFuture<void> serialTail_;  // completes when the last serialised request has finished
    // Expires with the repository: a request still in flight then fails instead of calling into it.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace core
