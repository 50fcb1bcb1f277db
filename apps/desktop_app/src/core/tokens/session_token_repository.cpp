/*
 * Keeps the session token record in storage and renews it over the network. The free functions
 * read, judge and write the record and build and parse the two requests; the repository class
 * joins them into one flow. obtainSessionToken decides whether a call must queue, obtainNow may
 * answer from the stored record, fetchSyncCredentials adds the retry settings, and requestStep
 * sends, stores and reads back. A record must already be stored before a request can be sent,
 * because both kinds take a token from it. Pending steps hold a weak copy of alive_ and test it
 * before touching the repository.
 */
#include "core/tokens/session_token_repository.h"

#include "core/api/api_call.h"
#include "core/api/api_reply.h"
#include "core/foundation/future_steps.h"
#include "core/foundation/logger.h"
#include "core/network/network_failure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPromise>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace core {

namespace {

Logger& tokenRecordLogger() { return Logger::get(QStringLiteral("TokenRecord")); }

// A deleted value arrives as something other than an object and gives the empty record, as does an
// object that cannot be parsed, so watchers need no separate error path.
TokenRecord recordFromValue(const QJsonValue& value) {
    if (!value.isObject()) return emptyTokenRecord;
    return readCachedTokenRecord(value.toObject()).value_or(emptyTokenRecord);
}

// Moves the outcome of a finished future into a promise. result() rethrows a stored exception,
// which the catch passes on; finish() must follow in both cases or whoever waits on the promise
// would never be woken.
template <typename T>
void transfer(const std::shared_ptr<QPromise<T>>& promise, QFuture<T> done) {
    try {
        T value = done.result();
        promise->addResult(std::move(value));
    } catch (...) {
        promise->setException(std::current_exception());
    }
    promise->finish();
}

}  // namespace

// ---- The stored record ----

std::optional<TokenRecord> readCachedTokenRecord(const std::optional<QJsonObject>& json) {
    if (!json) return std::nullopt;
    try {
        // Only a FormatException turns into none; anything else thrown here goes on to the caller.
        return tokenRecordFromJson(*json);
    } catch (const FormatException&) {
        // Neither the value nor the error's text: both would carry the token.
        tokenRecordLogger().warning(QStringLiteral("Cached TokenRecord is unparseable - discarding."));
        return std::nullopt;
    }
}

std::optional<TokenRecord> readStoredTokenRecord(const StorageClient& storage) {
    return readCachedTokenRecord(storage.readStoredValue<QJsonObject>(storage_keys::kTokenRecord));
}

TokenRecord readTokenRecordOrEmpty(const StorageClient& storage) {
    return readStoredTokenRecord(storage).value_or(emptyTokenRecord);
}

TokenRecord requireTokenRecord(const StorageClient& storage) {
    auto record = readStoredTokenRecord(storage);
    if (!record) throw TokenNotInitializedException();
    return *record;
}

void writeTokenRecord(StorageClient& storage, const TokenRecord& record) {
    storage.storageWrite(storage_keys::kTokenRecord, tokenRecordToJson(record));
}

// The empty record is tested first so that "no token yet" stays distinct from a malformed token:
// parseJwt of an empty string would report InvalidTokenException instead.
JwtToken requireDecodedToken(const TokenRecord& record) {
    if (isEmptyTokenRecord(record)) throw TokenNotInitializedException();
    return parseJwt(record.token);
}

// Works in two stages that treat failure differently: a store that throws is tried again and ends
// as storeFailed, while a value that was read but gives no usable token ends as expired.
StoredSession readStoredSession(const StorageClient& storage, const QDateTime& now, int attempts,
                                std::chrono::milliseconds pause) {
    QJsonValue stored;
    for (int attempt = 1;; ++attempt) {
        try {
            stored = storage.readStoredJsonValue(storage_keys::kTokenRecord);
            break;
        } catch (...) {
            // The count is tested after a failed read, so there is at least one read even with
            // attempts at 0. With 3 attempts and a 200 ms pause there are two pauses, 400 ms in
            // all, before giving up.
            if (attempt >= attempts) {
                tokenRecordLogger().warning(QStringLiteral("The stored session could not be read; it stays."));
                return StoredSession::storeFailed;
            }
            QThread::msleep(static_cast<unsigned long>(pause.count()));
        }
    }
    const TokenRecord record = recordFromValue(stored);
    try {
        // A token without "exp" counts as valid, because isJwtExpired is false for it.
        return isJwtExpired(requireDecodedToken(record), now) ? StoredSession::expired : StoredSession::valid;
    } catch (...) {
        // No token, or one that cannot be decoded or dated: nothing to go on with.
        return StoredSession::expired;
    }
}

QFuture<StoredSession> checkStoredSession(const StorageClient& storage) {
    // The worker holds only a pointer, so the storage must outlive the returned future's work.
    const StorageClient* source = &storage;
    return QtConcurrent::run(
        [source] { return readStoredSession(*source, QDateTime::currentDateTimeUtc()); });
}

// ---- The two session requests ----

QString authApiBase(const QString& apiBase) { return apiBase + QStringLiteral("/api") + QStringLiteral("/Auth"); }

QUrl refreshTokenUrl(const ApiClient& client) {
    return QUrl(authApiBase(client.apiBase()) + QStringLiteral("/refresh-token2"));
}

QUrl businessSelectUrl(const ApiClient& client) {
    return QUrl(authApiBase(client.apiBase()) + QStringLiteral("/business/select2"));
}

// Only the token text is sent; the audience and business id kept beside it stay on the client.
QString refreshTokenBody(const RefreshTokenRecord& record) {
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("refresh_token"), record.token}}).toJson(QJsonDocument::Compact));
}

QString businessSelectBody(const QString& userId, const QString& businessId, const QString& deviceId) {
    // Written by hand: QJsonObject sorts its keys, the server expects this order.
    auto text = [](const QString& value) {
        // QJsonDocument takes only an array or object at its top level, so the value is wrapped in
        // an array for escaping and the two brackets are cut off: a"b becomes ["a\"b"] and then
        // "a\"b", quotes included.
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
    };
    // The three values go into one arg call, which replaces the markers in a single pass. Chained
    // calls would also replace a "%2" that happened to stand inside the user id.
    return QStringLiteral(R"({"userId":%1,"businessId":%2,"deviceId":%3})")
        .arg(text(userId), text(businessId), text(deviceId));
}

QFuture<ApiResponse> postRefreshToken(const ApiClient& client, const ApiRequestOptions& options) {
    return client.postJson(options, refreshTokenUrl(client));
}

QFuture<ApiResponse> postBusinessSelect(const ApiClient& client, const ApiRequestOptions& options) {
    return client.postJson(options, businessSelectUrl(client));
}

TokenRecord readSessionTokenReply(const ApiResponse& response, const QString& businessId) {
    const QJsonObject reply = readResponseObject(response);
    const QJsonValue success = reply.value(QStringLiteral("success"));
    const QJsonValue token = reply.value(QStringLiteral("token"));
    const QJsonValue refreshToken = reply.value(QStringLiteral("refresh_token"));
    const QJsonValue audience = reply.value(QStringLiteral("audience"));
    const QJsonValue message = reply.value(QStringLiteral("message"));
    // The business id is the one the caller asked for, not one from the reply; obtainNow later
    // compares it to decide whether the stored record fits.
    if (success.isBool() && success.toBool() && token.isString() && refreshToken.isString() && audience.isString())
        return TokenRecord{token.toString(),
                           RefreshTokenRecord{refreshToken.toString(), audience.toString(), businessId}};
    // A refusal without a text message falls through to the InvalidJsonException, as does a
    // success that lacks one of the three texts.
    if (success.isBool() && !success.toBool() && message.isString()) throw ApiMessageException(message.toString());
    throw InvalidJsonException(QStringLiteral("Invalid data: ") + replyText(reply));
}

// ---- SessionTokenRepository ----

SessionTokenRepository::SessionTokenRepository(const ApiClient& client, StorageClient& storage,
                                               ConnectivityService& connectivity)
    : client_(client),
      storage_(storage),
      connectivity_(connectivity),
      now_([] { return QDateTime::currentDateTimeUtc(); }),
      retryPolicy_(defaultRetryPolicy()) {}

// alive_ is released with the other members, which is what makes the weak copies in pending steps
// expire.
SessionTokenRepository::~SessionTokenRepository() = default;

// The core:: prefix is needed: the bare name would find this member, which takes no argument, and
// hide the free function.
TokenRecord SessionTokenRepository::readTokenRecordOrEmpty() const { return core::readTokenRecordOrEmpty(storage_); }

TokenRecord SessionTokenRepository::requireTokenRecord() const { return core::requireTokenRecord(storage_); }

StorageSubscription SessionTokenRepository::watchTokenRecord(std::function<void(const TokenRecord&)> listener) {
    auto entry = storage_.cacheEntry(storage_keys::kTokenRecord);
    if (!entry) {
        // With no cache entry yet, one is seeded from the store. If that read throws, the value
        // stays Undefined and the listener is given the empty record.
        QJsonValue loaded(QJsonValue::Undefined);
        try {
            loaded = storage_.readStoredJsonValue(storage_keys::kTokenRecord);
        } catch (...) {
            tokenRecordLogger().warning(QStringLiteral("Cached TokenRecord is unparseable - discarding."));
        }
        entry = storage_.ensureCacheEntry(storage_keys::kTokenRecord, loaded);
    }
    return entry->listen(
        [listener = std::move(listener)](const QJsonValue& value) { listener(recordFromValue(value)); });
}

QFuture<TokenRecord> SessionTokenRepository::obtainSessionToken(const QString& businessId, bool isRefresh,
                                                                const QString& userId, SessionTokenOptions options) {
    // A refresh token is single-use: two refreshes in flight would send the same one and the
    // second be refused, so refreshes always go one at a time.
    if (!options.serialise && !isRefresh) return obtainNow(businessId, isRefresh, userId, options);

    // Queue behind the last serialised request; each one re-reads the stored record when its
    // turn comes, so a caller that waited finds the token the one before it obtained.
    auto result = std::make_shared<QPromise<TokenRecord>>();
    // Two promises with separate jobs: result carries the record or error to the caller, finished
    // only passes the turn on. A failed request therefore does not fail the ones queued behind it.
    result->start();
    QFuture<TokenRecord> future = result->future();
    auto finished = std::make_shared<QPromise<void>>();
    finished->start();
    // The tail is replaced before anything runs, so a call made meanwhile queues behind this one.
    // With A in flight, B waits on A's finished and C on B's.
    QFuture<void> previous = serialTail_;
    serialTail_ = finished->future();

    auto run = [this, alive = std::weak_ptr<const bool>(alive_), result, finished, businessId, isRefresh, userId,
                options] {
        // A request queued behind one that outlived the repository ends without it.
        QFuture<TokenRecord> obtained = alive.expired()
                                            ? failedFuture<TokenRecord>(std::make_exception_ptr(NetworkFailure::unknownError()))
                                            : obtainNow(businessId, isRefresh, userId, options);
        // The continuation takes the future itself, so it also runs when the request failed; a
        // cancelled one goes to onCanceled instead. Both paths must finish the turn, or the
        // requests queued behind would wait forever.
        obtained
            .then([result, finished](QFuture<TokenRecord> done) {
                transfer(result, done);
                finished->finish();
            })
            .onCanceled([result, finished] {
                result->setException(std::make_exception_ptr(NetworkFailure::unknownError()));
                result->finish();
                finished->finish();
            });
    };
    // The first call, or one made after the last request has ended, has nothing to wait for and
    // starts at once.
    if (previous.isValid() && !previous.isFinished())
        previous.then([run](QFuture<void>) { run(); });
    else
        run();
    return future;
}

QFuture<TokenRecord> SessionTokenRepository::obtainNow(const QString& businessId, bool isRefresh, const QString& userId,
                                                       SessionTokenOptions options) {
    if (options.useCachedIfValid) {
        try {
            const TokenRecord current = readTokenRecordOrEmpty();
            // The business is compared before the token is decoded, so an unreadable token kept
            // for another business does not fail the call but leads to a request. An expired token
            // for the right business does the same.
            if (current.refreshTokenRecord && current.refreshTokenRecord->businessId == businessId &&
                !isJwtExpired(requireDecodedToken(current), now_()))
                return readyFuture(current);
        } catch (...) {
            // A stored token that is not a readable JWT: reported as it is, not mapped.
            return failedFuture<TokenRecord>(std::current_exception());
        }
    }
    return fetchSyncCredentials(businessId, isRefresh, userId, options.withRetry);
}

QFuture<TokenRecord> SessionTokenRepository::fetchSyncCredentials(const QString& businessId, bool isRefresh,
                                                                  const QString& userId, bool withRetry) {
    ApiCallSettings settings;
    settings.requireOnline = false;  // the online check is part of the (retried) step
    settings.withRetry = withRetry;
    settings.retryPolicy = retryPolicy_;
    // The step is handed over as a callable, so a retry runs requestStep afresh, with a new online
    // check and the record as stored at that moment.
    return runApiCall<TokenRecord>(nullptr, Logger::get(kLoggerName), settings,
                                   [this, alive = std::weak_ptr<const bool>(alive_), businessId, isRefresh, userId] {
                                       // A retry after the repository has gone is not sent.
                                       if (alive.expired())
                                           return failedFuture<TokenRecord>(
                                               std::make_exception_ptr(NetworkFailure::unknownError()));
                                       return requestStep(businessId, isRefresh, userId);
                                   });
}

// Bridges two nested continuations to one promise: the connectivity answer starts the request, and
// the reply completes it. Exceptions thrown inside either are caught there and handed to fail,
// since the caller sees only this future.
QFuture<TokenRecord> SessionTokenRepository::requestStep(const QString& businessId, bool isRefresh,
                                                         const QString& userId) {
    auto promise = startedPromise<TokenRecord>();
    QFuture<TokenRecord> future = promise->future();
    auto fail = failOf(promise);

    const std::weak_ptr<const bool> alive = alive_;
    connectivity_.checkInternet().then([this, alive, promise, fail, businessId, isRefresh, userId](bool online) {
        try {
            if (alive.expired()) throw NetworkFailure::unknownError();
            if (!online) throw NetworkFailure::clientOffline();
            // Read only now, after the online check, so the request uses the record as it stands
            // when sent. Even a business select needs one, because it is sent with the current
            // token.
            const TokenRecord current = requireTokenRecord();
            QFuture<ApiResponse> sent;
            if (isRefresh) {
                if (!current.refreshTokenRecord) throw TokenNotInitializedException();
                // A refresh puts the refresh token in the body and sets no access token in the
                // options; userId is not used on this path.
                sent = postRefreshToken(
                    client_,
                    requestOptions(defaultRequestOptions(), {.body = refreshTokenBody(*current.refreshTokenRecord)}));
            } else {
                sent = postBusinessSelect(
                    client_,
                    requestOptions(defaultRequestOptions(),
                                   {.token = current.token,
                                    .body = businessSelectBody(userId, businessId, storage_.installationId())}));
            }
            // Taking the future rather than the response lets done.result() rethrow a failed
            // request inside the try, so it reaches fail like a bad reply does.
            sent.then([this, alive, promise, fail, businessId](QFuture<ApiResponse> done) {
                try {
                    // A reply that arrives after the repository has gone is not stored.
                    if (alive.expired()) throw NetworkFailure::unknownError();
                    const TokenRecord received = readSessionTokenReply(done.result(), businessId);
                    // Stored before the promise completes, so a caller that continues on the
                    // result, or the next queued request, already finds the new refresh token in
                    // storage.
                    writeTokenRecord(storage_, received);
                    // Read back from the store itself, not the cache: what is returned is what was kept.
                    const auto stored =
                        readCachedTokenRecord(storage_.readStoredJson<QJsonObject>(storage_keys::kTokenRecord));
                    if (!stored) throw TokenNotInitializedException();
                    promise->addResult(*stored);
                    promise->finish();
                } catch (...) {
                    fail(std::current_exception());
                }
            });
        } catch (...) {
            fail(std::current_exception());
        }
    });
    return future;
}

}  // namespace core
