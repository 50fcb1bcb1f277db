#pragma once
// The connection side of the sync engine. The download runs on a worker thread of its own with
// its own write connection: it drives the extension's sync client ("powersync_control"), posts
// the request the client asks for to the sync service, feeds it every line of the stream and acts
// on the instructions it returns (open or close the stream, fetch credentials, status, log). The
// client applies a checkpoint only once its checksums match, while the upload queue is empty and
// once the stream has reached the write checkpoint taken after the last upload, so a local edit is
// never overwritten by an older server copy. The upload loop runs on the thread that owns the
// engine (the UI thread) and hands the queue, one transaction at a time and strictly in order, to
// the backend connector; when the queue is empty the worker fetches a write checkpoint and tells
// the client that the upload completed.
#include "database/engine/sync_database.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;

namespace core {

// What the engine needs to open the stream.
struct SyncCredentials {
    QString endpoint;                    // the sync service's base address
    QString token;                       // the session token
    std::optional<QString> userId;       // claim "sub"
    std::optional<QDateTime> expiresAt;  // claim "exp", local time
};

// The program's side of the engine.
struct SyncBackendConnector {
    std::function<QFuture<SyncCredentials>()> fetchCredentials;
    // Uploads at most one transaction of the queue.
    std::function<QFuture<void>()> uploadData;
};

struct SyncEngineOptions {
    std::chrono::milliseconds retryDelay{5000};
};

// Runs `fn` after `delay` on `context`'s thread unless the context is gone. Replaceable in tests.
using SyncScheduler = std::function<void(std::chrono::milliseconds delay, QObject* context, std::function<void()> fn)>;

// Raised by waitForFirstSync when the first full sync did not arrive within its limit.
class FirstSyncTimeoutException : public AppException {
public:
    FirstSyncTimeoutException();
    QString typeName() const override { return QStringLiteral("FirstSyncTimeoutException"); }
};

// A sync endpoint that is not http(s) with a host.
class InvalidSyncEndpointException : public AppException {
public:
    using AppException::AppException;
    QString typeName() const override { return QStringLiteral("InvalidSyncEndpointException"); }
};

class SyncStreamWorker;

class SyncEngine {
public:
    static inline const QString kLoggerName = QStringLiteral("PowerSync");
    static constexpr std::chrono::milliseconds kDefaultFirstSyncLimit{120000};

    explicit SyncEngine(std::shared_ptr<database::engine::SyncDatabase> database);
    ~SyncEngine();
    SyncEngine(const SyncEngine&) = delete;
    SyncEngine& operator=(const SyncEngine&) = delete;

    void setScheduler(SyncScheduler scheduler);

    // Ends any earlier connection, then connects with this connector and keeps retrying after
    // failures until disconnect(). Does not wait for the earlier connection's stop: the new one
    // fetches its credentials and uploads once that has run on the sync worker.
    void connect(SyncBackendConnector connector, SyncEngineOptions options = {});
    // Stops the stream and the upload loop; local data, the queue and hasSynced stay.
    void disconnect();
    // The same without waiting on the window's thread for the stream's current apply: the stop is
    // queued behind it on the sync worker, nothing of the old connection is applied after the
    // answer.
    QFuture<void> disconnectWithoutWaiting();
    // disconnectWithoutWaiting(), then every synced and local-only row, the queue and the download
    // bookkeeping go, on a thread of the pool: the write lock may be held by a download slice.
    QFuture<void> disconnectAndClear();
    bool isConnectionRequested() const { return active_; }

    // Completes once a full sync has happened (at once when it already has); fails with
    // FirstSyncTimeoutException when `limit` passes first.
    QFuture<void> waitForFirstSync(std::chrono::milliseconds limit = kDefaultFirstSyncLimit);

    // Counts every connect and disconnect; a later connection has a greater number.
    quint64 connectionGeneration() const { return generation_; }
    // Completes when a checkpoint of a connection made after `generation` has been applied (so a
    // download that changed nothing counts too); never completes on its own otherwise.
    QFuture<void> waitForSyncAfter(quint64 generation);

    // Checks the connection rules of an endpoint (http or https and a host).
    static void checkEndpoint(const QString& endpoint);

private:
    friend class SyncStreamWorker;
    void schedule(std::chrono::milliseconds delay, std::function<void()> fn);
    bool current(quint64 generation) const { return active_ && generation == generation_; }
    // The status of a stopped connection.
    void markDisconnected(bool wasActive);
    // Ends the connection: the worker's stop is queued behind its current work; completes once it ran.
    QFuture<void> stopOnWorker();
    // The connection of `generation`, its earlier one stopped: credentials, then the stream and uploads.
    void begin(quint64 generation);

    // Credentials for the worker (on this thread, through the connector).
    void fetchCredentials(quint64 generation, bool expired);
    // Asks the connector for credentials: `arrived` with credentials of a valid endpoint, else
    // `failed` with the error's text; neither once the connection of `generation` has ended.
    void requestCredentials(quint64 generation, std::function<void(const SyncCredentials&)> arrived,
                            std::function<void(const QString&)> failed);
    // The worker applied a checkpoint of that connection.
    void syncCompleted(quint64 generation);

    // Upload
    void triggerUpload();
    void runUpload(quint64 generation);
    // The next transaction of the queue, or the write checkpoint once it is empty.
    void continueUploads(quint64 generation);

    std::shared_ptr<database::engine::SyncDatabase> database_;
    std::unique_ptr<QObject> context_;
    SyncScheduler scheduler_;
    database::engine::ListenerHandle tableListener_;
    std::unique_ptr<QThread> thread_;
    SyncStreamWorker* worker_ = nullptr;  // lives on thread_

    SyncBackendConnector connector_;
    SyncEngineOptions options_;
    bool active_ = false;
    quint64 generation_ = 0;

    bool uploadRunning_ = false;
    bool uploadWaiting_ = false;  // a retry delay is running
    int stopsPending_ = 0;        // connects whose earlier connection's stop has not yet run

    struct SyncWaiter {
        quint64 afterGeneration;
        std::shared_ptr<QPromise<void>> promise;
    };
    std::vector<SyncWaiter> syncWaiters_;
};

}  // namespace core
