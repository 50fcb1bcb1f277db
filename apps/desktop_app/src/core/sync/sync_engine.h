#pragma once
// The connection side of the sync engine: while connected it streams the server's checkpoints
// into the local tables and hands the upload queue, one transaction at a time and strictly in
// order, to the backend connector. Everything runs on the thread that owns the engine (the UI
// thread); network reads are asynchronous.
//
// Download rules: a completed checkpoint is applied only while the upload queue is empty and
// only once it reaches the server's write checkpoint taken after our last upload, so a local
// edit is never overwritten by an older server copy. Held checkpoints accumulate and are
// applied together. A full checkpoint (first sync, business switch) replaces the synced data.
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

class QNetworkAccessManager;
class QNetworkReply;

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
    // failures until disconnect().
    void connect(SyncBackendConnector connector, SyncEngineOptions options = {});
    // Stops the stream and the upload loop; local data, the queue and hasSynced stay.
    void disconnect();
    // disconnect(), then every synced and local-only row, the queue and the download bookkeeping go.
    void disconnectAndClear();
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
    struct Checkpoint {
        qint64 lastOpId = 0;
        qint64 totalOps = 0;
        QString scope;
        bool full = false;
        std::vector<database::engine::ServerOp> ops;
    };

    void schedule(std::chrono::milliseconds delay, std::function<void()> fn);
    bool current(quint64 generation) const { return active_ && generation == generation_; }

    // Download
    void openStream(quint64 generation);
    void onStreamData(quint64 generation);
    void onStreamFinished(quint64 generation);
    void handleLine(const QByteArray& line);
    void streamFailed(quint64 generation, const QString& error);
    void closeStream();
    void tryApplyHeld();
    void fetchWriteCheckpoint();

    // Upload
    void triggerUpload();
    void runUpload(quint64 generation);

    std::shared_ptr<database::engine::SyncDatabase> database_;
    std::unique_ptr<QObject> context_;
    std::unique_ptr<QNetworkAccessManager> network_;
    SyncScheduler scheduler_;
    database::engine::ListenerHandle tableListener_;

    SyncBackendConnector connector_;
    SyncEngineOptions options_;
    bool active_ = false;
    quint64 generation_ = 0;

    std::optional<SyncCredentials> credentials_;
    QPointer<QNetworkReply> stream_;
    QByteArray buffer_;
    std::optional<Checkpoint> staging_;
    std::optional<Checkpoint> held_;
    qint64 writeTarget_ = 0;
    bool needWriteCheckpoint_ = false;
    bool fetchingWriteCheckpoint_ = false;
    quint64 uploadCount_ = 0;

    bool uploadRunning_ = false;
    bool uploadWaiting_ = false;  // a retry delay is running

    struct SyncWaiter {
        quint64 afterGeneration;
        std::shared_ptr<QPromise<void>> promise;
    };
    std::vector<SyncWaiter> syncWaiters_;
};

}  // namespace core
