#pragma once
// SyncConnector: the program's side of the sync engine. It hands the engine its credentials,
// uploads each transaction of the upload queue to "/api/sync" (completed only on
// "success": true), connects, disconnects and clears the engine, keeps the attachments folder,
// and turns the queue and the download progress into SyncState.
//
// Everything runs on the UI thread; operations answer futures whose continuations run there.
#include "core/api/api_client.h"
#include "core/foundation/subscription.h"
#include "core/startup/session_values.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_state.h"
#include "core/tokens/session_token_repository.h"
#include "core/tokens/token_record.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace database::engine {
class DatabaseClient;
class SyncDatabase;
struct CrudEntry;
struct RefusedChange;
}  // namespace database::engine

namespace core {

class PowersyncClient;

enum class SyncOp { create, recreate };
QString syncOpName(SyncOp op);

// The operation that answers the TokenRecord to use.
using TokenProvider = std::function<QFuture<TokenRecord>()>;

// What reconnectSyncForBusiness reads of the application state.
struct SyncAppState {
    bool isOnline = false;
    QString currentBusinessId;
    QString userId;
};

// Folder steps of runSyncOp; replaceable so that a failing deletion can be tested.
struct SyncFolderOps {
    std::function<bool(const QString&)> exists;
    std::function<void(const QString&)> removeAll;  // throws on failure
    std::function<void(const QString&)> makePath;   // throws on failure
};
SyncFolderOps defaultSyncFolderOps();

class SyncConnector {
public:
    static inline const QString kLoggerName = QStringLiteral("SyncConnector");

    struct Dependencies {
        const ApiClient* apiClient = nullptr;
        database::engine::DatabaseClient* databaseClient = nullptr;
        PowersyncClient* powersyncClient = nullptr;
        std::function<QFuture<bool>()> checkInternet;
        // The signed-in user in the repository's mode "empty" (the empty account when its row is
        // not here). When not given, the single "users" row is read.
        std::function<QFuture<UserAccount>()> currentUser;
        // For reconnectSyncForBusiness: the application state and obtainSessionToken.
        std::function<SyncAppState()> appState;
        std::function<QFuture<TokenRecord>(const QString& businessId, bool isRefresh, const QString& userId,
                                           SessionTokenOptions options)>
            obtainSessionToken;
        ApiRequestOptions requestOptions = defaultRequestOptions();
        SyncFolderOps folderOps = defaultSyncFolderOps();
        std::chrono::milliseconds firstSyncLimit = SyncEngine::kDefaultFirstSyncLimit;
    };

    explicit SyncConnector(Dependencies dependencies);
    ~SyncConnector();

    // API base + "/api" + "/sync".
    QUrl syncUrl() const;
    // The upload body: one object per entry in queue order, keys "txn", "method", "location",
    // "data" (with "id" first).
    static QString syncUploadBatch(const std::vector<database::engine::CrudEntry>& entries);

    QFuture<SyncCredentials> buildSyncCredentials(const TokenProvider& tokenProvider) const;
    // Uploads the oldest transaction; completes it only on "success": true.
    QFuture<void> uploadCrudTransaction(const TokenProvider& tokenProvider,
                                        database::engine::SyncDatabase& database) const;

    // True when no upload transaction waits and no picture waits for its upload.
    QFuture<bool> isUploadQueueEmpty() const;
    QFuture<bool> isSignedInUserMissing() const;

    QFuture<void> connectSync(TokenProvider tokenProvider);
    QFuture<void> runSyncOp(SyncOp op) const;  // never fails
    QFuture<void> disconnectSync();
    QFuture<void> resetSyncData();
    // A business other than the current one (a switch) first closes the local writes (beside the
    // window; UploadsWaitingException when a change waits for upload by then) and ends the running
    // connection, then asks for the token, so nothing written meanwhile reaches the new business's
    // upload. They reopen once the new connection has applied its first checkpoint, or when the
    // switch fails (a failed token request also connects the current business again).
    QFuture<void> reconnectSyncForBusiness(std::optional<QString> businessId = std::nullopt,
                                           bool requireOnline = false);

    // SyncState values for as long as the subscription lives (delivered on the UI thread).
    [[nodiscard]] Subscription watchSyncState(std::function<void(const SyncState&)> listener);

    // The transactions the server refused for good (a 4xx other than 401, 408 and 429, or
    // "success": false with a message): at once and after each change, on the UI thread.
    [[nodiscard]] Subscription watchRefusedChanges(
        std::function<void(const std::vector<database::engine::RefusedChange>&)> listener);
    // Back to the end of the upload queue; false when it is no longer listed. On a thread of the
    // pool: the write lock may be held by a download slice.
    QFuture<bool> retryRefusedChange(qint64 id);
    // Dropped on the user's word; false when it is no longer listed. Beside the window too.
    QFuture<bool> discardRefusedChange(qint64 id);

    SyncEngine& engine() const;

    // The application state, once it exists, replaces the start-up reader of the session;
    // an empty reader keeps the current one.
    void setAppStateReader(std::function<SyncAppState()> reader) {
        if (reader) deps_.appState = std::move(reader);
    }

private:
    // reconnectSyncForBusiness once the online requirement is settled.
    QFuture<void> reconnectWithState(std::optional<QString> businessId, const SyncAppState& state);
    QString storedUserId() const;  // the single users row's id, empty without one; throws when unreadable

    Dependencies deps_;
    std::unique_ptr<QObject> context_;
};

// An operation that answers a future, as one that reports to a completion callback (nullptr on
// success), for clearLocalSession's resetSyncData and the frame's reconnectSyncForBusiness. The
// callback runs on the context's thread; nothing runs when the context is gone.
std::function<void(std::function<void(std::exception_ptr)>)> completionOperation(
    std::function<QFuture<void>()> operation, QObject* context);

}  // namespace core
