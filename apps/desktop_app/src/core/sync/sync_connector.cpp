/*
 * Joins the local sync engine to the API and steers it through connecting, switching business and
 * clearing. A connection starts from a token provider: connectSync wraps it in two callbacks, one
 * building credentials and one uploading the oldest queued transaction, and hands both to the
 * engine. reconnectSyncForBusiness settles the online question first, then reconnectWithState
 * obtains a token and ends the old connection, in an order that depends on whether the business
 * changes. The steps are chained futures bound to context_, so a thrown exception travels down the
 * chain to the caller's future. The watch methods go the other way, turning database rows and
 * engine status into calls on a listener.
 */
#include "core/sync/sync_connector.h"

#include "core/api/api_reply.h"
#include "core/foundation/errors.h"
#include "core/foundation/logger.h"
#include "core/network/network_failure.h"
#include "core/foundation/future_steps.h"
#include "core/sync/powersync_client.h"
#include "core/tokens/jwt.h"
#include "database/engine/database_client.h"
#include "database/engine/sync_database.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPromise>
#include <QtConcurrent>

namespace core {

using database::engine::CrudEntry;
using database::engine::SyncDatabase;

namespace {

const Logger& connectorLog() { return Logger::get(SyncConnector::kLoggerName); }

template <typename T>
QFuture<T> ready(T value) {
    return QtFuture::makeReadyFuture<T>(std::move(value));
}

// Completes when both have finished; fails with the first failure.
QFuture<void> both(QObject* context, QFuture<void> a, QFuture<void> b) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // Holds how many futures have settled and the first exception seen. It is shared because the
    // two continuations outlive this call.
    auto state = std::make_shared<std::pair<int, std::exception_ptr>>(0, nullptr);
    auto settle = [promise, state](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            // A later failure does not replace the first one, and the other operation is still
            // waited for.
            if (!state->second) state->second = std::current_exception();
        }
        // The first to settle stops here; the second brings the count to 2 and ends the promise,
        // so a failure is reported once nothing is running any more.
        if (++state->first < 2) return;
        if (state->second) promise->setException(state->second);
        promise->finish();
    };
    thenOn(a, context, settle);
    thenOn(b, context, settle);
    return promise->future();
}

// A JSON string, escaped as QJsonDocument escapes it.
void appendJsonString(QByteArray& out, const QString& text) {
    out += '"';
    // Walks the UTF-8 bytes, not the characters. The bytes of a multi-byte character are all 0x80
    // or above, so they match no case below and are copied unchanged.
    for (const char c : text.toUtf8()) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass the test for
        // control characters; the unsigned value keeps it out.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    out += "\\u00";
                    out += "0123456789abcdef"[u >> 4];
                    out += "0123456789abcdef"[u & 0xf];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Refused for good: asking again cannot help. 401 (token to refresh), 408 and 429 are for later.
bool isRefusedForGood(int status) {
    // So 400, 409 and 422 are final, while 401, 408, 429 and any 5xx leave the transaction in the
    // queue.
    return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429;
}

// The reply's "message" when it is a text with something in it.
std::optional<QString> replyMessage(const QByteArray& body) {
    // A body that is not a JSON object yields an empty object here, so the value is undefined and
    // the answer is nullopt instead of an error.
    const QJsonValue message = QJsonDocument::fromJson(body).object().value(QStringLiteral("message"));
    // Trimming serves the test alone; the text is returned with its own spaces.
    if (message.isString() && !message.toString().trimmed().isEmpty()) return message.toString();
    return std::nullopt;
}

}  // namespace

QString syncOpName(SyncOp op) { return op == SyncOp::create ? QStringLiteral("create") : QStringLiteral("recreate"); }

SyncFolderOps defaultSyncFolderOps() {
    SyncFolderOps ops;
    ops.exists = [](const QString& path) { return QFileInfo::exists(path); };
    ops.removeAll = [](const QString& path) {
        // removeRecursively goes on past an entry it cannot delete and then answers false, so the
        // folder may be partly emptied when this throws.
        if (!QDir(path).removeRecursively()) throw AppException(QStringLiteral("Cannot delete the folder ") + path);
    };
    ops.makePath = [](const QString& path) {
        // mkpath creates missing parents too and succeeds when the folder is already there.
        if (!QDir().mkpath(path)) throw AppException(QStringLiteral("Cannot create the folder ") + path);
    };
    return ops;
}

SyncConnector::SyncConnector(Dependencies dependencies)
    : deps_(std::move(dependencies)),
      context_(std::make_unique<QObject>()) {}

// context_ is declared after deps_ and is therefore destroyed first, while the dependencies its
// continuations use are still in place.
SyncConnector::~SyncConnector() = default;

SyncEngine& SyncConnector::engine() const { return deps_.powersyncClient->engine(); }

QUrl SyncConnector::syncUrl() const {
    return deps_.apiClient->apiUrl(QStringLiteral("/api") + QStringLiteral("/sync"));
}

// For transaction 7, op "PUT", table "orders", id "a1" and the data {"total":5} the body is
// [{"txn":"7","method":"PUT","location":"orders","data":{"id":"a1","total":5}}]. No entries give
// "[]".
QString SyncConnector::syncUploadBatch(const std::vector<CrudEntry>& entries) {
    // Each entry's values are serialised once; the fixed keys are written around them in order.
    QByteArray out = "[";
    for (const CrudEntry& e : entries) {
        // The opening bracket is one byte, so a longer buffer means an entry has been written and
        // a comma is due.
        if (out.size() > 1) out += ',';
        out += "{\"txn\":\"" + QByteArray::number(e.transactionId) + "\",\"method\":";
        appendJsonString(out, e.op);
        out += ",\"location\":";
        appendJsonString(out, e.table);
        out += ",\"data\":{\"id\":";
        appendJsonString(out, e.id);
        // A DELETE sends the id alone, whatever data the entry carries.
        if (e.op != QStringLiteral("DELETE") && e.opData && !e.opData->isEmpty()) {
            QByteArray values;
            // The entry's own id has been written already; a second "id" from the columns would
            // put the same key twice into the object. The removal works on a copy, so the entry
            // stays as it was.
            if (e.opData->contains(QStringLiteral("id"))) {
                QJsonObject withoutId = *e.opData;
                withoutId.remove(QStringLiteral("id"));
                values = QJsonDocument(withoutId).toJson(QJsonDocument::Compact);
            } else {
                values = QJsonDocument(*e.opData).toJson(QJsonDocument::Compact);
            }
            // "{...}" of the other columns, in the object's order, after "id".
            if (values.size() > 2) out += ',' + values.mid(1, values.size() - 2);
        }
        out += "}}";
    }
    out += ']';
    return QString::fromUtf8(out);
}

// The continuation holds the endpoint by value and not this object, so it does not depend on the
// connector or on the thread that finishes the token request. An exception thrown inside it
// becomes the failure of the returned future.
QFuture<SyncCredentials> SyncConnector::buildSyncCredentials(const TokenProvider& tokenProvider) const {
    const QString endpoint = deps_.apiClient->syncBase();
    return callSafely<TokenRecord>(tokenProvider).then([endpoint](TokenRecord record) {
        const JwtToken token = requireDecodedToken(record);  // "Token is not initialized." / "Token is invalid."
        if (isEmptyTokenRecord(record)) throw TokenNotInitializedException();
        SyncCredentials credentials;
        credentials.endpoint = endpoint;
        credentials.token = record.token;
        const QJsonValue sub = token.payload.value(QStringLiteral("sub"));
        // A subject that is missing or not a string leaves userId at its default; the credentials
        // are still returned.
        if (sub.isString()) credentials.userId = sub.toString();
        if (auto expiry = jwtExpiry(token)) credentials.expiresAt = expiry->toLocalTime();
        return credentials;
    });
}

// Ends in one of three ways: complete takes the transaction as uploaded, refuse sets it aside with
// the server's reason, or neither is called and it remains for a later try. Calling neither on a
// doubtful answer is what keeps a local change from being lost.
QFuture<void> SyncConnector::uploadCrudTransaction(const TokenProvider& tokenProvider, SyncDatabase& database) const {
    std::optional<database::engine::CrudTransaction> tx = database.nextCrudTransaction();
    // An empty queue is a success, not a failure, and asks for no token.
    if (!tx || tx->entries.empty()) return QtFuture::makeReadyFuture();
    const QString body = syncUploadBatch(tx->entries);
    // What the continuations need is copied out here, since tx and the other locals are gone by
    // the time the server answers.
    const ApiClient* client = deps_.apiClient;
    const ApiRequestOptions base = deps_.requestOptions;
    const QUrl url = syncUrl();
    auto complete = tx->complete;
    auto refuse = tx->refuse;
    const qint64 txId = tx->transactionId;
    QFuture<ApiResponse> sent =
        thenOn(callSafely<TokenRecord>(tokenProvider), context_.get(),
               [client, base, url, body](QFuture<TokenRecord> record) {
                   // result() rethrows a failed token request, so nothing is posted without a
                   // token.
                   return client->postJson(requestOptions(base, {.token = record.result().token, .body = body}), url);
               })
            .unwrap();
    return thenOn(sent, context_.get(), [complete, refuse, txId](QFuture<ApiResponse> response) {
        auto refuseForGood = [&](int status, const QString& message) {
            connectorLog().warning(
                QStringLiteral("Upload of transaction %1 refused (%2); kept among the refused changes")
                    .arg(txId)
                    .arg(status),
                message);
            refuse(status, message);
        };
        ApiResponse answer;
        try {
            // Rethrows whatever ended the request. A failure without a status, such as a lost
            // connection, is not caught below and passes to the caller with the transaction
            // untouched.
            answer = response.result();
        } catch (const UnsuccessfulStatusException& e) {
            // A status worth retrying goes on as a failure of the returned future, with neither
            // complete nor refuse called.
            if (!isRefusedForGood(e.statusCode())) throw;
            // The server's own message is preferred; the exception's text stands in when the body
            // has none.
            refuseForGood(e.statusCode(), replyMessage(e.responseBody()).value_or(e.message()));
            return;
        }
        if (readSyncUploadResult(answer)) {
            complete();
            return;
        }
        // "success": false with the server's reason is a refusal; without one the transaction
        // stays first in the queue for a later try.
        if (const std::optional<QString> message = replyMessage(answer.body))
            refuseForGood(answer.statusCode, *message);
    });
}

// Answers whether a clean-up would lose anything, checking queued transactions, refused changes
// and waiting pictures in turn and stopping at the first that is found. A database error fails the
// future, so a caller cannot mistake it for an empty queue.
QFuture<bool> SyncConnector::isUploadQueueEmpty() const {
    try {
        SyncDatabase& db = deps_.powersyncClient->database();
        std::optional<database::engine::CrudTransaction> tx = db.nextCrudTransaction();
        if (tx && !tx->entries.empty()) return ready(false);
        // Refused changes wait for the user's retry or discard; a clean-up must not drop them.
        if (db.refusedChangeCount() > 0) return ready(false);
        // Pictures that have not reached the server would be lost by a clean-up as well.
        const auto waiting = db.getAll(QStringLiteral("SELECT COUNT(*) FROM attachments_queue WHERE state = 0"));
        // COUNT(*) without grouping yields one row even for an empty table, so front() has a row
        // to read.
        return ready(waiting.rows.front().at(0).toLongLong() == 0);
    } catch (...) {
        return failedFuture<bool>(std::current_exception());
    }
}

QString SyncConnector::storedUserId() const {
    // Without a client there is no stored user to read, which is answered like an empty users
    // table.
    if (!deps_.powersyncClient) return {};
    const auto rows = deps_.powersyncClient->database().getAll(QStringLiteral("SELECT id FROM users LIMIT 1"));
    return rows.isEmpty() ? QString() : rows.rows.front().at(0).toString();
}

QFuture<bool> SyncConnector::isSignedInUserMissing() const {
    QFuture<UserAccount> user;
    if (deps_.currentUser) {
        user = callSafely<UserAccount>(deps_.currentUser);
    } else {
        try {
            UserAccount account;
            // The fallback account carries just the id, so the emptiness test below sees nothing
            // else of the row.
            account.id = storedUserId();
            user = ready(account);
        } catch (...) {
            user = failedFuture<UserAccount>(std::current_exception());
        }
    }
    return user.then([](UserAccount account) { return userAccountIsEmpty(account); });
}

// Does its work before returning, so the future it answers is already finished. With recreate the
// folder is removed and made again; with create it is made if absent.
QFuture<void> SyncConnector::runSyncOp(SyncOp op) const {
    const QString folder = deps_.powersyncClient->attachmentsDirectory();
    const SyncFolderOps& ops = deps_.folderOps;
    // Each step is guarded on its own: a deletion that fails is logged and the next step still
    // runs. Errors end in the log because a folder problem must not fail a connection or a reset.
    auto guardedStep = [op](const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            const ErrorDescription d = describeException(std::current_exception());
            connectorLog().severe(QStringLiteral("Run ") + syncOpName(op) + QStringLiteral(" op failed!"), d.text,
                                  d.stackTrace);
        }
    };
    if (op == SyncOp::recreate) {
        guardedStep([&] {
            if (ops.exists(folder)) ops.removeAll(folder);
        });
    }
    guardedStep([&] {
        // After a failed deletion the folder may still exist, and then there is nothing to make.
        if (!ops.exists(folder)) ops.makePath(folder);
    });
    return QtFuture::makeReadyFuture();
}

// Runs in stages: look for the signed-in user, check the network if that user is missing, connect
// the engine, look for the user again, then prepare the attachments folder. The promise is settled
// by the stage that fails or by the last one.
QFuture<void> SyncConnector::connectSync(TokenProvider tokenProvider) {
    auto promise = startedPromise<void>();
    QFuture<void> result = promise->future();
    auto fail = failOf(promise);
    thenOn(isSignedInUserMissing(), context_.get(), [this, promise, fail, tokenProvider](QFuture<bool> missingDone) {
        const std::optional<bool> missing = resultOrFail(missingDone, fail);
        if (!missing) return;
        // A stored user can connect while offline, since there is local data to work with. Without
        // one, the first download is needed, so the network is checked before the engine is
        // started.
        QFuture<bool> online = *missing && deps_.checkInternet ? callSafely<bool>(deps_.checkInternet) : ready(true);
        thenOn(online, context_.get(), [this, promise, fail, tokenProvider](QFuture<bool> onlineDone) {
            bool isOnline = false;
            try {
                isOnline = onlineDone.result();
            } catch (...) {
                // A check that fails counts as offline; its own error is not passed on.
                isOnline = false;
            }
            if (!isOnline) {
                fail(std::make_exception_ptr(NetworkFailure::clientOffline()));
                return;
            }
            // The upload callback keeps this reference and the this pointer, so the database and
            // the connector must outlive the engine's use of the callbacks.
            SyncDatabase& database = deps_.powersyncClient->database();
            SyncBackendConnector connector;
            // The engine gets a callback and not a token, so each call asks the provider again and
            // can receive a renewed token.
            connector.fetchCredentials = [this, tokenProvider] { return buildSyncCredentials(tokenProvider); };
            connector.uploadData = [this, tokenProvider, &database] {
                return uploadCrudTransaction(tokenProvider, database);
            };
            engine().connect(std::move(connector), SyncEngineOptions{});

            // Asked again because the row may have arrived since the first look, which happened
            // before the network check and the connect.
            thenOn(isSignedInUserMissing(), context_.get(), [this, promise, fail](QFuture<bool> againDone) {
                const std::optional<bool> stillMissing = resultOrFail(againDone, fail);
                if (!stillMissing) return;
                // With the user still missing, the result waits for the first sync, within
                // firstSyncLimit, and the folder starts afresh. With the user present it finishes
                // as soon as the folder exists, without waiting for a download.
                QFuture<void> done = *stillMissing
                                         ? both(context_.get(), engine().waitForFirstSync(deps_.firstSyncLimit),
                                                runSyncOp(SyncOp::recreate))
                                         : runSyncOp(SyncOp::create);
                thenOn(done, context_.get(), [promise, fail](QFuture<void> finished) {
                    try {
                        finished.waitForFinished();
                    } catch (...) {
                        fail(std::current_exception());
                        return;
                    }
                    promise->finish();
                });
            });
        });
    });
    return result;
}

QFuture<void> SyncConnector::disconnectSync() {
    try {
        // The stream's current apply ends on the sync worker; the window does not wait for it.
        return engine().disconnectWithoutWaiting();
    } catch (...) {
        return failedFuture<void>(std::current_exception());
    }
}

QFuture<void> SyncConnector::resetSyncData() {
    QFuture<void> clear;
    // An exception thrown before a future exists is turned into a failed one, so the folder below
    // is still recreated and the caller learns of the error through the result.
    try {
        clear = engine().disconnectAndClear();
    } catch (...) {
        clear = failedFuture<void>(std::current_exception());
    }
    // The folder is recreated at once, beside the clearing and not after it; the result waits for
    // the clearing and carries its failure.
    return both(context_.get(), clear, runSyncOp(SyncOp::recreate));
}

QFuture<void> SyncConnector::reconnectSyncForBusiness(std::optional<QString> businessId, bool requireOnline) {
    // Without a reader the state is the default one: offline, with no business and no user.
    SyncAppState state = deps_.appState ? deps_.appState() : SyncAppState{};
    // Goes straight on when being online is not required or is already known. When it is required,
    // the state says offline and there is no way to ask, the call fails here; with a check
    // available, the check below decides.
    if (!requireOnline || state.isOnline || !deps_.checkInternet) {
        if (requireOnline && !state.isOnline)
            return failedFuture<void>(std::make_exception_ptr(NetworkFailure::clientOffline()));
        return reconnectWithState(std::move(businessId), state);
    }
    // The known state is the last poll's: a connection that has just come back (the engine may
    // already have uploaded) is asked again before the action is refused.
    return thenOn(callSafely<bool>(deps_.checkInternet), context_.get(),
                  [this, businessId, state](QFuture<bool> checked) {
                      bool online = false;
                      try {
                          online = checked.result();
                      } catch (...) {
                          online = false;
                      }
                      if (!online) return failedFuture<void>(std::make_exception_ptr(NetworkFailure::clientOffline()));
                      // The ids stay those read before the check; the online flag alone is
                      // corrected.
                      SyncAppState settled = state;
                      settled.isOnline = true;
                      return reconnectWithState(businessId, settled);
                  })
        .unwrap();
}

// Having no business, no connection or no token source is a quiet success in which nothing is
// started. Otherwise a reconnect of the same business takes the token first, while a switch closes
// the writes and disconnects first.
QFuture<void> SyncConnector::reconnectWithState(std::optional<QString> businessId, const SyncAppState& state) {
    // A given business wins even when it is an empty string, which then ends the call on the next
    // line.
    const QString id = businessId.value_or(state.currentBusinessId);
    if (id.isEmpty()) return QtFuture::makeReadyFuture();
    if (!state.isOnline || !deps_.obtainSessionToken) return QtFuture::makeReadyFuture();
    QString userId = state.userId;
    if (userId.isEmpty() && businessId) {
        // The application state takes the users row a moment after a download applies it; a
        // business chosen on screen reads the row itself, and never waits on a reconnect that
        // did not start.
        try {
            userId = storedUserId();
        } catch (...) {
            return failedFuture<void>(std::current_exception());
        }
        if (userId.isEmpty())
            return failedFuture<void>(std::make_exception_ptr(
                StateError(QStringLiteral("No signed-in user is stored to connect the business for."))));
    }
    // Reached without a user only when no business was named: a plain refresh before anyone is
    // stored has nothing to do.
    if (userId.isEmpty()) return QtFuture::makeReadyFuture();

    const bool isRefresh = !businessId.has_value();
    // With "b1" current, no argument is a refresh, "b1" is neither a refresh nor a switch, and
    // "b2" is a switch.
    const bool switching = businessId && *businessId != state.currentBusinessId;
    auto obtain = deps_.obtainSessionToken;
    SyncDatabase* database = &deps_.powersyncClient->database();
    auto connectFor = [this, obtain, id, userId] {
        // The engine keeps this provider for the life of the connection, so it holds the ids by
        // value. It passes true as isRefresh whatever the first request used: connectFor runs
        // after that request has succeeded, so the session is already in this business.
        TokenProvider provider = [obtain, id, userId] {
            SessionTokenOptions options;
            options.useCachedIfValid = true;
            options.withRetry = true;
            return obtain(id, true, userId, options);
        };
        return connectSync(std::move(provider));
    };
    auto firstToken = [obtain, id, isRefresh, userId] {
        return callSafely<TokenRecord>([&] { return obtain(id, isRefresh, userId, SessionTokenOptions{}); });
    };
    // In the same business the token comes first, so a failed request leaves the running
    // connection as it is.
    if (!switching)
        return thenOn(firstToken(), context_.get(),
                      [this, connectFor](QFuture<TokenRecord> obtained) {
                          // Called to rethrow a failure of the finished future; without it the
                          // chain would go on to disconnect after a failed token request.
                          obtained.waitForFinished();
                          return thenOn(disconnectSync(), context_.get(), [connectFor](QFuture<void> stopped) {
                                     stopped.waitForFinished();
                                     return connectFor();
                                 })
                              .unwrap();
                      })
            .unwrap();

    // A switch: the local writes close (the write lock may be held by a download slice, so beside
    // the window) and the old connection ends before the server moves the session, so that no
    // change of the old business, nor the server's answer to the move, lands in between.
    QFuture<bool> closed = QtConcurrent::run([database] { return database->closeLocalWritesIfNothingWaits(); });
    QFuture<void> stopped = thenOn(closed, context_.get(), [this](QFuture<bool> done) {
                                // The stream's current apply ends on the sync worker; the window
                                // does not wait for it.
                                if (!done.result()) throw database::engine::UploadsWaitingException();
                                return engine().disconnectWithoutWaiting();
                            }).unwrap();
    return thenOn(stopped, context_.get(),
                  [this, database, firstToken, connectFor](QFuture<void> done) {
                      done.waitForFinished();
                      // The token request is what moves the session on the server, hence its place
                      // after the old connection has been stopped.
                      return thenOn(firstToken(), context_.get(),
                                    [this, database, connectFor](QFuture<TokenRecord> obtained) {
                                        try {
                                            obtained.waitForFinished();
                                        } catch (...) {
                                            // Still in the old business: it opens and connects again.
                                            database->reopenLocalWrites();
                                            (void)reconnectSyncForBusiness();
                                            throw;
                                        }
                                        // Read before connecting, so that the new connection
                                        // counts as a later one in the wait below; read
                                        // afterwards, the number could already include it.
                                        const quint64 before = engine().connectionGeneration();
                                        QFuture<void> connected = connectFor();
                                        // The first checkpoint applied by any later connection
                                        // reopens them: the new business is in.
                                        thenOn(engine().waitForSyncAfter(before), context_.get(),
                                               [database](QFuture<void>) { database->reopenLocalWrites(); });
                                        // A connection that succeeds leaves the reopening to the
                                        // wait above, as connectSync may finish before any
                                        // checkpoint is applied. A failed one reopens the writes
                                        // here and passes its error on.
                                        return thenOn(connected, context_.get(), [database](QFuture<void> finished) {
                                            try {
                                                finished.waitForFinished();
                                            } catch (...) {
                                                database->reopenLocalWrites();
                                                throw;
                                            }
                                        });
                                    })
                          .unwrap();
                  })
        .unwrap();
}

// Two sources feed one tracker: the count of queued transactions and the download progress. Either
// can yield a new SyncState, and deliver passes it to the listener unless the watch has ended.
Subscription SyncConnector::watchSyncState(std::function<void(const SyncState&)> listener) {
    struct Watch {
        SyncStateTracker tracker;
        std::function<void(const SyncState&)> listener;
        database::engine::WatchSubscription countWatch;
        database::engine::ListenerHandle statusListener;
        bool ended = false;
        void deliver(std::optional<SyncState> state) {
            // An empty state means the tracker has nothing to report for this input, so the
            // listener is not called.
            if (state && !ended) listener(*state);
        }
    };
    auto watch = std::make_shared<Watch>();
    watch->listener = std::move(listener);
    // The callbacks hold the watch weakly because it owns the subscriptions that own them; strong
    // pointers would form a cycle and keep it alive after the caller lets go.
    std::weak_ptr<Watch> weak = watch;
    QPointer<QObject> context(context_.get());

    // Transactions are counted, not rows: three changed rows with one tx_id count as 1.
    watch->countWatch = deps_.databaseClient->watch(
        // The gate at its maximum: local writes still hold the downloads (until a write checkpoint).
        QStringLiteral("SELECT COUNT(DISTINCT tx_id) as tx_count, (SELECT COUNT(*) FROM ps_kv WHERE key = "
                       "'target_checkpoint_request_id' AND CAST(value AS INTEGER) = 9223372036854775807) AS held "
                       "FROM ps_crud"),
        {},
        [weak](const database::engine::QueryResult& result) {
            auto w = weak.lock();
            if (!w) return;
            // No row or a null count is treated as nothing pending and nothing held.
            qint64 count = 0;
            bool held = false;
            if (!result.isEmpty()) {
                const QVariant v = result.value(0, QStringLiteral("tx_count"));
                if (v.isValid() && !v.isNull()) count = v.toLongLong();
                held = result.value(0, QStringLiteral("held")).toLongLong() > 0;
            }
            w->deliver(w->tracker.onPendingCount(count, held));
        },
        [weak](const QString& error) {
            // A failing watch ends the stream; the last value stays with the listener.
            if (auto w = weak.lock()) w->ended = true;
            connectorLog().severe(QStringLiteral("watchSyncState failed"), error);
        });
    watch->statusListener = deps_.powersyncClient->database().addStatusListener(
        [weak, context](const database::engine::SyncStatus& status) {
            std::optional<double> progress;
            // No download in progress is passed to the tracker as an empty value, distinct from a
            // fraction of 0.
            if (status.downloadProgress) progress = status.downloadProgress->fraction();
            // Queued to the context's thread so that the tracker and the listener are not touched
            // from the thread that reports the status. The weak pointer is tested again there, as
            // the watch may have ended in between.
            QMetaObject::invokeMethod(
                context.data(),
                [weak, progress] {
                    if (auto w = weak.lock()) w->deliver(w->tracker.onProgress(progress));
                },
                Qt::QueuedConnection);
        });
    // The subscription holds the one lasting strong reference. The flag is set before the
    // cancelling so that a callback arriving meanwhile delivers nothing.
    return Subscription([watch]() mutable {
        watch->ended = true;
        watch->statusListener.cancel();
        watch->countWatch.cancel();
        watch.reset();
    });
}

Subscription SyncConnector::watchRefusedChanges(
    std::function<void(const std::vector<database::engine::RefusedChange>&)> listener) {
    // The listener receives the whole list on each result, so it replaces what it shows instead of
    // adding to it. A failing watch is logged and calls the listener no more for that error.
    return holdAsSubscription(deps_.databaseClient->watch(
        QString::fromLatin1(database::engine::kRefusedChangesSelect), {},
        [listener](const database::engine::QueryResult& rows) { listener(database::engine::readRefusedChanges(rows)); },
        [](const QString& error) { connectorLog().severe(QStringLiteral("watchRefusedChanges failed"), error); }));
}

namespace {

// A refused change's step on a thread of the pool, its failure logged and answered as false.
QFuture<bool> refusedChangeStep(std::shared_ptr<database::engine::SyncDatabase> database, const char* name,
                                std::function<bool(database::engine::SyncDatabase&)> step) {
    // The task owns a share of the database, so it stays valid even if the client lets go of it
    // meanwhile. The name is kept as a bare pointer and must outlive the task, as the string
    // literals passed below do.
    return QtConcurrent::run([database = std::move(database), name, step = std::move(step)] {
        try {
            return step(*database);
        } catch (...) {
            const ErrorDescription d = describeException(std::current_exception());
            connectorLog().severe(QLatin1String(name) + QStringLiteral(" failed"), d.text, d.stackTrace);
            // The caller sees the same false for a failure as for a change that is no longer
            // listed; the log tells them apart.
            return false;
        }
    });
}

}  // namespace

QFuture<bool> SyncConnector::retryRefusedChange(qint64 id) {
    return refusedChangeStep(
        deps_.powersyncClient->sharedDatabase(), "retryRefusedChange",
        [id](database::engine::SyncDatabase& database) { return database.retryRefusedChange(id); });
}

QFuture<bool> SyncConnector::discardRefusedChange(qint64 id) {
    return refusedChangeStep(
        deps_.powersyncClient->sharedDatabase(), "discardRefusedChange",
        [id](database::engine::SyncDatabase& database) {
            const bool dropped = database.discardRefusedChange(id);
            // Logged only when something was really dropped, leaving a trace of a local change
            // that will not reach the server.
            if (dropped) connectorLog().info(QStringLiteral("Refused change %1 discarded by the user").arg(id));
            return dropped;
        });
}

std::function<void(std::function<void(std::exception_ptr)>)> completionOperation(
    std::function<QFuture<void>()> operation, QObject* context) {
    // The context may be destroyed between building this function and calling it; the QPointer
    // then reads as null instead of dangling.
    QPointer<QObject> guard(context);
    // Each call starts the operation anew. callSafely is there so that an exception thrown by the
    // operation itself also reaches the callback as an error.
    return [operation, guard](std::function<void(std::exception_ptr)> done) {
        thenOn(callSafely<void>(operation), guard.data(), [done](QFuture<void> finished) {
            std::exception_ptr error;
            try {
                finished.waitForFinished();
            } catch (...) {
                error = std::current_exception();
            }
            // An empty callback is allowed: the operation runs and its outcome is dropped.
            if (done) done(error);
        });
    };
}

}  // namespace core
