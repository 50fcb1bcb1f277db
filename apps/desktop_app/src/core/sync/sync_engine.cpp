#include "core/sync/sync_engine.h"

#include "core/foundation/errors.h"
#include "core/foundation/logger.h"
#include "core/foundation/future_steps.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>
#include <QUrl>

#include <atomic>

namespace core {

using database::engine::ServerOp;
using database::engine::SyncDatabase;
using database::engine::SyncStatus;

namespace {

const Logger& log() { return Logger::get(SyncEngine::kLoggerName); }

QString errorText(std::exception_ptr error) { return describeException(error).text; }

// Calls a connector operation; an exception thrown before it hands back a future fails the future.
template <typename T>
QFuture<T> callConnector(const std::function<QFuture<T>()>& fn) {
    if (!fn) return failedFuture<T>(std::make_exception_ptr(StateError(QStringLiteral("No connector operation."))));
    return callSafely(fn);
}

QString baseOf(const QString& endpoint) {
    QString base = endpoint;
    while (base.endsWith(u'/')) base.chop(1);
    return base;
}

qint64 opIdOf(const QJsonValue& value) {
    if (value.isString()) return value.toString().toLongLong();
    return qint64(value.toDouble());
}

constexpr std::chrono::milliseconds kStreamIdleLimit{60000};

}  // namespace

FirstSyncTimeoutException::FirstSyncTimeoutException()
    : AppException(QStringLiteral("The first sync did not finish in time. Check the connection and try again.")) {}

SyncEngine::SyncEngine(std::shared_ptr<SyncDatabase> database)
    : database_(std::move(database)), context_(std::make_unique<QObject>()),
      network_(std::make_unique<QNetworkAccessManager>()) {
    scheduler_ = [](std::chrono::milliseconds delay, QObject* context, std::function<void()> fn) {
        QTimer::singleShot(delay, context, std::move(fn));
    };
    QPointer<QObject> context(context_.get());
    tableListener_ = database_->addTableListener([context, this](const QSet<QString>& tables) {
        if (!tables.contains(QStringLiteral("ps_crud"))) return;
        // Listeners run on the committing thread; the engine's work stays on its own.
        QMetaObject::invokeMethod(
            context.data(),
            [this] {
                triggerUpload();
                tryApplyHeld();
            },
            Qt::QueuedConnection);
    });
}

SyncEngine::~SyncEngine() {
    tableListener_.cancel();
    active_ = false;
    ++generation_;
    closeStream();
}

void SyncEngine::setScheduler(SyncScheduler scheduler) { scheduler_ = std::move(scheduler); }

void SyncEngine::schedule(std::chrono::milliseconds delay, std::function<void()> fn) {
    scheduler_(delay, context_.get(), std::move(fn));
}

void SyncEngine::checkEndpoint(const QString& endpoint) {
    const QUrl url(endpoint);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) ||
        url.host().isEmpty())
        throw InvalidSyncEndpointException(QStringLiteral("The sync endpoint must be an http or https address with a host."));
}

void SyncEngine::connect(SyncBackendConnector connector, SyncEngineOptions options) {
    disconnect();
    connector_ = std::move(connector);
    options_ = options;
    active_ = true;
    const quint64 generation = ++generation_;
    openStream(generation);
    triggerUpload();
}

void SyncEngine::disconnect() {
    const bool wasActive = active_;
    active_ = false;
    ++generation_;
    closeStream();
    staging_.reset();
    held_.reset();
    credentials_.reset();
    uploadWaiting_ = false;
    fetchingWriteCheckpoint_ = false;
    if (wasActive || database_->currentStatus().connected || database_->currentStatus().connecting) {
        database_->updateStatus([](SyncStatus& s) {
            s.connected = false;
            s.connecting = false;
            s.downloading = false;
            s.uploading = false;
            s.downloadProgress.reset();
        });
    }
}

void SyncEngine::disconnectAndClear() {
    disconnect();
    writeTarget_ = 0;
    needWriteCheckpoint_ = false;
    database_->clearAllData();
    database_->updateStatus([](SyncStatus& s) {
        s.uploadError.reset();
        s.downloadError.reset();
    });
}

QFuture<void> SyncEngine::waitForFirstSync(std::chrono::milliseconds limit) {
    if (database_->currentStatus().hasSynced) return QtFuture::makeReadyFuture();
    struct Wait {
        QPromise<void> promise;
        std::atomic<bool> done{false};
        database::engine::ListenerHandle listener;
    };
    auto wait = std::make_shared<Wait>();
    wait->promise.start();
    QFuture<void> future = wait->promise.future();
    QPointer<QObject> context(context_.get());
    auto finish = [wait, context](std::exception_ptr error) {
        if (wait->done.exchange(true)) return;
        if (error) wait->promise.setException(error);
        wait->promise.finish();
        // Cancelling from inside the listener itself is not allowed; do it afterwards.
        QMetaObject::invokeMethod(context.data(), [wait] { wait->listener.cancel(); }, Qt::QueuedConnection);
    };
    wait->listener = database_->addStatusListener([finish](const SyncStatus& status) {
        if (status.hasSynced) finish(nullptr);
    });
    schedule(limit, [finish] { finish(std::make_exception_ptr(FirstSyncTimeoutException())); });
    return future;
}

QFuture<void> SyncEngine::waitForSyncAfter(quint64 generation) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    syncWaiters_.push_back({generation, promise});
    return promise->future();
}

// ---- download ----

void SyncEngine::openStream(quint64 generation) {
    if (!current(generation)) return;
    closeStream();
    staging_.reset();
    held_.reset();  // the server sends again everything after the stored op id
    database_->updateStatus([](SyncStatus& s) { s.connecting = true; });
    thenOn(callConnector<SyncCredentials>(connector_.fetchCredentials), context_.get(),
           [this, generation](QFuture<SyncCredentials> done) {
            if (!current(generation)) return;
            SyncCredentials credentials;
            try {
                credentials = done.result();
                checkEndpoint(credentials.endpoint);
            } catch (...) {
                streamFailed(generation, errorText(std::current_exception()));
                return;
            }
            credentials_ = credentials;
            QNetworkRequest request(QUrl(baseOf(credentials.endpoint) + QStringLiteral("/sync/stream")));
            request.setRawHeader("Authorization", "Token " + credentials.token.toUtf8());
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            request.setRawHeader("Accept", "application/x-ndjson");
            request.setTransferTimeout(int(kStreamIdleLimit.count()));
            QJsonObject body{{QStringLiteral("client_id"), database_->clientId()},
                             {QStringLiteral("last_op_id"),
                              database_->storedValue(QStringLiteral("last_op_id")).value_or(QStringLiteral("0"))}};
            if (auto scope = database_->storedValue(QStringLiteral("scope"))) body.insert(QStringLiteral("scope"), *scope);
            buffer_.clear();
            QNetworkReply* reply = network_->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
            stream_ = reply;
            QObject::connect(reply, &QNetworkReply::metaDataChanged, context_.get(), [this, reply, generation] {
                if (!current(generation) || stream_ != reply) return;
                if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200) {
                    database_->updateStatus([](SyncStatus& s) {
                        s.connected = true;
                        s.connecting = false;
                        s.downloadError.reset();
                    });
                }
            });
            QObject::connect(reply, &QNetworkReply::readyRead, context_.get(), [this, reply, generation] {
                if (stream_ == reply) onStreamData(generation);
            });
            QObject::connect(reply, &QNetworkReply::finished, context_.get(), [this, reply, generation] {
                reply->deleteLater();
                if (stream_ == reply) onStreamFinished(generation);
            });
        });
}

void SyncEngine::onStreamData(quint64 generation) {
    if (!current(generation) || !stream_) return;
    if (stream_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) return;
    buffer_.append(stream_->readAll());
    for (qsizetype pos = buffer_.indexOf('\n'); pos >= 0; pos = buffer_.indexOf('\n')) {
        const QByteArray line = buffer_.left(pos).trimmed();
        buffer_.remove(0, pos + 1);
        if (line.isEmpty()) continue;
        try {
            handleLine(line);
        } catch (...) {
            streamFailed(generation, errorText(std::current_exception()));
            return;
        }
        if (!current(generation) || !stream_) return;  // the line ended the stream
    }
}

void SyncEngine::handleLine(const QByteArray& line) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        throw AppException(QStringLiteral("The sync stream sent a line that is not a JSON object."));
    const QJsonObject object = doc.object();

    if (object.contains(QStringLiteral("checkpoint"))) {
        const QJsonObject c = object.value(QStringLiteral("checkpoint")).toObject();
        Checkpoint next;
        next.lastOpId = opIdOf(c.value(QStringLiteral("last_op_id")));
        next.totalOps = qint64(c.value(QStringLiteral("total_ops")).toDouble());
        next.scope = c.value(QStringLiteral("scope")).toString();
        next.full = c.value(QStringLiteral("full")).toBool();
        staging_ = std::move(next);
        const qint64 total = staging_->totalOps;
        database_->updateStatus([total](SyncStatus& s) {
            s.downloading = true;
            s.downloadProgress = database::engine::DownloadProgress{0, total};
        });
    } else if (object.contains(QStringLiteral("data"))) {
        if (!staging_) throw AppException(QStringLiteral("The sync stream sent data outside a checkpoint."));
        const QJsonArray ops = object.value(QStringLiteral("data")).toArray();
        for (const QJsonValue& value : ops) {
            const QJsonObject o = value.toObject();
            ServerOp op;
            const QString kind = o.value(QStringLiteral("op")).toString();
            if (kind == QStringLiteral("PUT")) op.kind = ServerOp::Kind::Put;
            else if (kind == QStringLiteral("REMOVE")) op.kind = ServerOp::Kind::Remove;
            else continue;
            op.table = o.value(QStringLiteral("type")).toString();
            op.id = o.value(QStringLiteral("id")).toString();
            if (op.id.isEmpty()) continue;
            op.data = o.value(QStringLiteral("data")).toObject();
            staging_->ops.push_back(std::move(op));
        }
        const qint64 downloaded = qint64(staging_->ops.size());
        const qint64 total = std::max(staging_->totalOps, downloaded);
        database_->updateStatus([downloaded, total](SyncStatus& s) {
            s.downloadProgress = database::engine::DownloadProgress{downloaded, total};
        });
    } else if (object.contains(QStringLiteral("checkpoint_complete"))) {
        if (!staging_) return;
        Checkpoint done = std::move(*staging_);
        staging_.reset();
        const qint64 last = opIdOf(object.value(QStringLiteral("checkpoint_complete")).toObject().value(QStringLiteral("last_op_id")));
        if (last > 0) done.lastOpId = last;
        if (!held_ || done.full) {
            held_ = std::move(done);
        } else {
            // Held checkpoints accumulate in order; the later op of a row wins.
            held_->lastOpId = done.lastOpId;
            held_->scope = done.scope;
            for (ServerOp& op : done.ops) held_->ops.push_back(std::move(op));
        }
        tryApplyHeld();
    } else if (object.contains(QStringLiteral("token_expires_in"))) {
        if (object.value(QStringLiteral("token_expires_in")).toDouble() <= 0) {
            const quint64 generation = generation_;
            closeStream();
            openStream(generation);  // fresh credentials
        }
    }
}

void SyncEngine::onStreamFinished(quint64 generation) {
    QNetworkReply* reply = stream_;
    stream_ = nullptr;
    if (!current(generation) || !reply) return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        QString text = status > 0 ? QStringLiteral("Sync stream answered status %1").arg(status)
                                  : QStringLiteral("Sync stream failed: ") + reply->errorString();
        streamFailed(generation, text);
        return;
    }
    // The server ended the stream (token expiry): connect again with fresh credentials.
    database_->updateStatus([](SyncStatus& s) {
        s.connected = false;
        s.downloading = false;
        s.downloadProgress.reset();
    });
    schedule(std::chrono::milliseconds(0), [this, generation] { openStream(generation); });
}

void SyncEngine::streamFailed(quint64 generation, const QString& error) {
    closeStream();
    staging_.reset();
    held_.reset();
    if (!current(generation)) return;
    log().warning(QStringLiteral("Sync stream error"), error);
    database_->updateStatus([error](SyncStatus& s) {
        s.connected = false;
        s.connecting = false;
        s.downloading = false;
        s.downloadProgress.reset();
        s.downloadError = error;
    });
    schedule(options_.retryDelay, [this, generation] { openStream(generation); });
}

void SyncEngine::closeStream() {
    if (QNetworkReply* reply = stream_) {
        stream_ = nullptr;
        reply->disconnect(context_.get());
        reply->abort();
        reply->deleteLater();
    }
    buffer_.clear();
}

void SyncEngine::tryApplyHeld() {
    if (!active_ || !held_) return;
    if (database_->pendingTransactionCount() > 0) return;  // local changes first
    if (needWriteCheckpoint_) {
        fetchWriteCheckpoint();
        return;
    }
    if (held_->lastOpId < writeTarget_) return;  // a newer checkpoint holds our uploads
    const auto mode = held_->full ? SyncDatabase::ApplyMode::ReplaceSyncedData : SyncDatabase::ApplyMode::Merge;
    if (!database_->applyServerChanges(held_->ops, mode)) return;  // a local write came in between
    database_->setStoredValue(QStringLiteral("last_op_id"), QString::number(held_->lastOpId));
    if (!held_->scope.isEmpty()) database_->setStoredValue(QStringLiteral("scope"), held_->scope);
    held_.reset();
    database_->markSynced();
    // Waiters of an earlier connection than this one are answered.
    std::vector<SyncWaiter> waiting;
    waiting.swap(syncWaiters_);
    for (SyncWaiter& waiter : waiting) {
        if (generation_ > waiter.afterGeneration) waiter.promise->finish();
        else syncWaiters_.push_back(std::move(waiter));
    }
    database_->updateStatus([](SyncStatus& s) {
        s.downloading = false;
        s.downloadProgress.reset();
        s.downloadError.reset();
    });
}

void SyncEngine::fetchWriteCheckpoint() {
    if (fetchingWriteCheckpoint_ || !credentials_) return;
    fetchingWriteCheckpoint_ = true;
    const quint64 generation = generation_;
    const quint64 uploadsAtStart = uploadCount_;
    QNetworkRequest request(QUrl(baseOf(credentials_->endpoint) + QStringLiteral("/write-checkpoint")));
    request.setRawHeader("Authorization", "Token " + credentials_->token.toUtf8());
    request.setTransferTimeout(30000);
    QNetworkReply* reply = network_->get(request);
    QObject::connect(reply, &QNetworkReply::finished, context_.get(), [this, reply, generation, uploadsAtStart] {
        reply->deleteLater();
        if (!current(generation)) return;
        fetchingWriteCheckpoint_ = false;
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200 || !answer.contains(QStringLiteral("write_checkpoint"))) {
            log().warning(QStringLiteral("Write checkpoint could not be read"), reply->errorString());
            schedule(options_.retryDelay, [this, generation] {
                if (current(generation)) tryApplyHeld();
            });
            return;
        }
        writeTarget_ = std::max(writeTarget_, opIdOf(answer.value(QStringLiteral("write_checkpoint"))));
        if (uploadCount_ == uploadsAtStart) needWriteCheckpoint_ = false;
        tryApplyHeld();
    });
}

// ---- upload ----

void SyncEngine::triggerUpload() {
    if (!active_) return;
    runUpload(generation_);
}

void SyncEngine::runUpload(quint64 generation) {
    if (!current(generation) || uploadRunning_ || uploadWaiting_) return;
    std::optional<database::engine::CrudTransaction> before;
    try {
        before = database_->nextCrudTransaction();
    } catch (...) {
        log().warning(QStringLiteral("Upload queue could not be read"), errorText(std::current_exception()));
        return;
    }
    if (!before || before->entries.empty()) return;
    const qint64 firstId = before->entries.front().clientId;
    uploadRunning_ = true;
    database_->updateStatus([](SyncStatus& s) { s.uploading = true; });

    auto retryLater = [this, generation] {
        uploadWaiting_ = true;
        schedule(options_.retryDelay, [this, generation] {
            if (generation != generation_) return;
            uploadWaiting_ = false;
            runUpload(generation);
        });
    };

    thenOn(callConnector<void>(connector_.uploadData), context_.get(),
           [this, generation, firstId, retryLater](QFuture<void> done) {
            uploadRunning_ = false;
            std::optional<QString> failure;
            try {
                done.waitForFinished();
            } catch (...) {
                failure = errorText(std::current_exception());
            }
            if (!current(generation)) {
                database_->updateStatus([](SyncStatus& s) { s.uploading = false; });
                return;
            }
            if (failure) {
                log().warning(QStringLiteral("Upload failed, retrying"), *failure);
                database_->updateStatus([failure](SyncStatus& s) {
                    s.uploading = false;
                    s.uploadError = failure;
                });
                retryLater();
                return;
            }
            std::optional<database::engine::CrudTransaction> after = database_->nextCrudTransaction();
            if (after && !after->entries.empty() && after->entries.front().clientId == firstId) {
                log().warning(QStringLiteral(
                    "Potentially previously uploaded CRUD entries are still present in the upload queue. "
                    "Make sure to handle uploads and complete CRUD transactions. Delaying the next upload."));
                database_->updateStatus([](SyncStatus& s) { s.uploading = false; });
                retryLater();
                return;
            }
            ++uploadCount_;
            needWriteCheckpoint_ = true;
            database_->updateStatus([](SyncStatus& s) {
                s.uploading = false;
                s.uploadError.reset();
            });
            if (after && !after->entries.empty()) runUpload(generation);
            else tryApplyHeld();
        });
}

}  // namespace core
