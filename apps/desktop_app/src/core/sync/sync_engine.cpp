#include "core/sync/sync_engine.h"

#include "core/foundation/errors.h"
#include "core/foundation/future_steps.h"
#include "core/foundation/logger.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtConcurrent>
#include <QNetworkRequest>
#include <QPromise>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>
#include <optional>

namespace core {

using database::engine::SyncDatabase;
using database::engine::SyncStatus;
using database::engine::WriteContext;

namespace {

const Logger& engineLog() { return Logger::get(SyncEngine::kLoggerName); }

QString errorText(std::exception_ptr error) { return describeException(error).text; }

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

constexpr std::chrono::milliseconds kStreamIdleLimit{60000};
// The least a feeding transaction runs before it gives way to a waiting writer (each commit
// writes the touched pages of the op log's indexes again).
constexpr std::chrono::milliseconds kFeedSlice{20};
// Data lines since the last apply above which the apply runs with the upload-queue triggers set aside.
constexpr qint64 kLargeApplyBytes = 1 << 20;
constexpr qint64 kMaxOpId = 9223372036854775807LL;
constexpr int kCompletePriority = 2147483647;

// A bucket removal's write transaction gives way to a waiting writer after the first, and ends
// after the second in any case: its commit then writes about as long again (every page it touched,
// encrypted), which a writer that came meanwhile waits for too.
constexpr std::chrono::milliseconds kRemovalSlice{20};
constexpr std::chrono::milliseconds kRemovalSliceMost{100};
// With the kept figures set aside a row's delete touches a few pages instead of about ten, so the
// same commit holds four times the rows: a switch of 111,000 rows took 50-56 s in slices of 100 ms
// and 21-25 s in slices of 400 ms, a writer coming meanwhile waiting 70-110 ms either way.
constexpr std::chrono::milliseconds kRemovalSliceAside{400};

// The status the extension reports, in the engine's terms. `removedOps` of a bucket removal that
// came first count as done in the download's progress.
void applyReportedStatus(const QJsonObject& reported, SyncStatus& s, qint64 removedOps) {
    s.connected = reported.value(QStringLiteral("connected")).toBool();
    s.connecting = reported.value(QStringLiteral("connecting")).toBool();
    const QJsonValue downloading = reported.value(QStringLiteral("downloading"));
    s.downloading = downloading.isObject();
    if (downloading.isObject()) {
        qint64 done = 0;
        qint64 total = 0;
        const QJsonObject buckets = downloading.toObject().value(QStringLiteral("buckets")).toObject();
        for (const QJsonValue& b : buckets) {
            const QJsonObject p = b.toObject();
            done += p.value(QStringLiteral("since_last")).toInteger();
            total +=
                p.value(QStringLiteral("target_count")).toInteger() - p.value(QStringLiteral("at_last")).toInteger();
        }
        s.downloadProgress = database::engine::DownloadProgress{done + removedOps, std::max(total, done) + removedOps};
    } else {
        s.downloadProgress.reset();
    }
    for (const QJsonValue& v : reported.value(QStringLiteral("priority_status")).toArray()) {
        const QJsonObject p = v.toObject();
        if (p.value(QStringLiteral("priority")).toInteger() != kCompletePriority) continue;
        if (p.value(QStringLiteral("has_synced")).toBool()) {
            s.hasSynced = true;
            const qint64 micros = p.value(QStringLiteral("last_synced_at")).toInteger();
            if (micros > 0) s.lastSyncedAt = QDateTime::fromMSecsSinceEpoch(micros / 1000);
        }
    }
}

}  // namespace

// The download side: owns its write connection, its network access and the stream. Every member
// runs on the worker thread.
class SyncStreamWorker : public QObject {
public:
    SyncStreamWorker(SyncEngine* engine, std::shared_ptr<SyncDatabase> database)
        : engine_(engine),
          engineContext_(engine->context_.get()),
          database_(std::move(database)) {}

    // Runs on the worker thread once it starts.
    void setUp() {
        network_ = std::make_unique<QNetworkAccessManager>();
        writer_ = database_->openWriter();
        // Statement journals of the applied rows stay in memory instead of an encrypted temp file,
        // and a larger page cache keeps the op log's and the tables' pages of a large download
        // from being spilled and read back (each read decrypts) before the commit.
        writer_->executeOutsideTransaction(QStringLiteral("PRAGMA temp_store = MEMORY"));
        writer_->executeOutsideTransaction(QStringLiteral("PRAGMA cache_size = -131072"));
    }

    void start(quint64 generation, SyncCredentials credentials, std::chrono::milliseconds retryDelay) {
        generation_ = generation;
        credentials_ = std::move(credentials);
        retryDelay_ = retryDelay;
        active_ = true;
        awaitingCredentials_ = false;
        beginIteration();
        // A queue that emptied before the last exit still owes its write checkpoint.
        uploadsFinished(generation);
    }

    void stop() {
        active_ = false;
        ++generation_;
        closeStream();
        if (iterating_) control(QStringLiteral("stop"), QVariant());
        iterating_ = false;
    }

    void credentialsArrived(quint64 generation, SyncCredentials credentials, bool expired) {
        if (!active_ || generation != generation_) return;
        credentials_ = std::move(credentials);
        if (expired || !iterating_) {
            awaitingCredentials_ = false;
            if (!stream_) beginIteration();
            return;
        }
        control(QStringLiteral("refreshed_token"), QVariant());
    }

    void credentialsFailed(quint64 generation, const QString& error) {
        if (!active_ || generation != generation_) return;
        awaitingCredentials_ = false;
        failed(error);
    }

    // The upload queue emptied: fetch a write checkpoint, make it the apply gate and tell the client.
    void uploadsFinished(quint64 generation) {
        if (!active_ || generation != generation_ || !credentials_ || !downloadsWaitForUpload()) return;
        QUrl url(baseOf(credentials_->endpoint) + QStringLiteral("/write-checkpoint2.json"));
        url.setQuery(QUrlQuery{{QStringLiteral("client_id"), database_->clientId()}});
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Token " + credentials_->token.toUtf8());
        request.setTransferTimeout(30000);
        QNetworkReply* reply = network_->get(request);
        QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, generation] {
            reply->deleteLater();
            if (!active_ || generation != generation_) return;
            const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
            const QJsonValue value =
                answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("write_checkpoint"));
            const qint64 checkpoint = value.isString() ? value.toString().toLongLong() : value.toInteger();
            if (reply->error() != QNetworkReply::NoError || checkpoint <= 0) {
                engineLog().warning(QStringLiteral("Write checkpoint could not be read"), reply->errorString());
                QTimer::singleShot(retryDelay_, this, [this, generation] { uploadsFinished(generation); });
                return;
            }
            try {
                writer_->writeTransaction([&](WriteContext& ctx) {
                    // Only while no local write came in meanwhile (it set the gate to the maximum).
                    if (!ctx.query(QStringLiteral("SELECT 1 FROM ps_crud LIMIT 1")).isEmpty()) return;
                    const auto target =
                        ctx.query(QStringLiteral("SELECT powersync_control('target_checkpoint_request_id', NULL)"));
                    if (target.isEmpty() || target.rows.front().at(0).toLongLong() != kMaxOpId) return;
                    ctx.query(QStringLiteral("SELECT powersync_control('target_checkpoint_request_id', ?)"),
                              {checkpoint});
                });
            } catch (...) {
                engineLog().warning(QStringLiteral("Write checkpoint could not be stored"),
                                    errorText(std::current_exception()));
                return;
            }
            if (iterating_) control(QStringLiteral("completed_upload"), QVariant());
        });
    }

    void shutDown() {
        stop();
        remover_.reset();
        writer_.reset();
        network_.reset();
    }

private:
    // Local writes hold downloads (the gate at its maximum) until a write checkpoint replaces it.
    bool downloadsWaitForUpload() {
        const auto gate = database_->getOptional(
            QStringLiteral("SELECT CAST(value AS INTEGER) FROM ps_kv WHERE key = 'target_checkpoint_request_id'"));
        const bool queued = database_->getOptional(QStringLiteral("SELECT 1 FROM ps_crud LIMIT 1")).has_value();
        return !queued && gate && gate->at(0).toLongLong() == kMaxOpId;
    }

    void beginIteration() {
        if (!active_) return;
        closeStream();
        const QString payload = QStringLiteral("{\"schema\":") + database_->rawSchema() + QLatin1Char('}');
        iterating_ = true;
        control(QStringLiteral("start"), payload);
    }

    // One command in one write transaction; the instructions it returns are acted upon.
    void control(const QString& op, const QVariant& payload) {
        QString answer;
        try {
            writer_->writeTransaction([&](WriteContext& ctx) {
                const auto r = ctx.query(QStringLiteral("SELECT powersync_control(?, ?)"), {op, payload});
                if (!r.isEmpty()) answer = r.rows.front().at(0).toString();
            });
        } catch (...) {
            if (op == QLatin1String("stop")) return;
            failed(errorText(std::current_exception()));
            return;
        }
        handleInstructions(answer);
    }

    void handleInstructions(const QString& text) {
        if (text.isEmpty()) return;
        const QJsonArray instructions = QJsonDocument::fromJson(text.toUtf8()).array();
        bool completed = false;
        for (const QJsonValue& value : instructions) {
            const QJsonObject instruction = value.toObject();
            const QString kind = instruction.keys().value(0);
            const QJsonValue body = instruction.value(kind);
            if (kind == QLatin1String("LogLine")) {
                const QJsonObject line = body.toObject();
                const QString message = line.value(QStringLiteral("line")).toString();
                if (line.value(QStringLiteral("severity")).toString() == QLatin1String("WARNING"))
                    engineLog().warning(message);
                else
                    engineLog().fine(message);
            } else if (kind == QLatin1String("UpdateSyncStatus")) {
                const QJsonObject reported = body.toObject().value(QStringLiteral("status")).toObject();
                database_->updateStatus([&](SyncStatus& s) { applyReportedStatus(reported, s, removedOps_); });
            } else if (kind == QLatin1String("EstablishSyncStream")) {
                openStream(body.toObject().value(QStringLiteral("request")).toObject());
            } else if (kind == QLatin1String("FetchCredentials")) {
                const bool expired = body.toObject().value(QStringLiteral("did_expire")).toBool();
                awaitingCredentials_ = expired;
                requestCredentials(expired);
            } else if (kind == QLatin1String("CloseSyncStream")) {
                closeStream();
                iterating_ = false;
                // A new iteration starts at once, or once fresh credentials are here.
                if (!awaitingCredentials_)
                    QTimer::singleShot(0, this, [this, g = generation_] {
                        if (active_ && g == generation_ && !iterating_) beginIteration();
                    });
            } else if (kind == QLatin1String("DidCompleteSync")) {
                completed = true;
            }
        }
        if (completed) {
            removedOps_ = 0;
            database_->updateStatus([](SyncStatus& s) { s.downloadError.reset(); });
            QMetaObject::invokeMethod(
                engineContext_, [engine = engine_, g = generation_] { engine->syncCompleted(g); },
                Qt::QueuedConnection);
        }
    }

    void openStream(const QJsonObject& body) {
        closeStream();
        if (!credentials_) return;
        QNetworkRequest request(QUrl(baseOf(credentials_->endpoint) + QStringLiteral("/sync/stream")));
        request.setRawHeader("Authorization", "Token " + credentials_->token.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("Accept", "application/x-ndjson");
        request.setTransferTimeout(int(kStreamIdleLimit.count()));
        QNetworkReply* reply = network_->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        stream_ = reply;
        buffer_.clear();
        QObject::connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
            if (stream_ != reply) return;
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
                control(QStringLiteral("connection"), QStringLiteral("established"));
        });
        QObject::connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
            if (stream_ == reply) onData();
        });
        QObject::connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            if (stream_ != reply) return;
            stream_ = nullptr;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            QString error;
            if (reply->error() != QNetworkReply::NoError || status != 200)
                error = status > 0 ? QStringLiteral("Sync stream answered status %1").arg(status)
                                   : QStringLiteral("Sync stream failed: ") + reply->errorString();
            else
                error = QStringLiteral("The sync service closed the stream.");
            failed(error);
        });
    }

    // The lines that arrived are fed in one write transaction (each commit writes the touched
    // encrypted pages again), until they run out, a line ends the checkpoint (its apply is
    // committed and acted upon at once) or, after at least 20 ms, another writer waits for the
    // lock (a local write is held up by about 20 ms and one line). Progress and log
    // instructions are acted upon as they come, every other one after the commit, in order.
    // Lines go to the extension as UTF-8 bytes.
    void onData() {
        if (!stream_ || stream_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) return;
        buffer_.append(stream_->readAll());
        if (removal_) return;  // the removal feeds the lines once it is done
        std::vector<QString> deferred;
        qsizetype consumed = 0;
        try {
            writer_->writeTransaction([&](WriteContext& ctx) {
                QElapsedTimer feeding;
                feeding.start();
                for (qsizetype pos = buffer_.indexOf('\n', consumed); pos >= 0; pos = buffer_.indexOf('\n', consumed)) {
                    const qsizetype start = consumed;
                    const QByteArray line = buffer_.mid(consumed, pos - consumed).trimmed();
                    consumed = pos + 1;
                    if (line.isEmpty()) continue;
                    // A checkpoint that drops buckets would remove them, and every row only they
                    // hold, in this one transaction; they go first, in slices, and the line after.
                    if (firstKey(line) == "checkpoint" && prepareRemoval(line)) {
                        consumed = start;
                        break;
                    }
                    const bool completes = completesCheckpoint(line);
                    QString answer;
                    auto feed = [&] {
                        const auto r =
                            ctx.query(QStringLiteral("SELECT powersync_control('line_text', CAST(? AS TEXT))"), {line});
                        if (!r.isEmpty()) answer = r.rows.front().at(0).toString();
                    };
                    if (completes && bytesSinceApply_ >= kLargeApplyBytes)
                        database_->withoutCrudTriggers(ctx, feed);
                    else
                        feed();
                    bytesSinceApply_ = completes ? 0 : bytesSinceApply_ + line.size();
                    if (completes || !onlyProgress(answer)) {
                        deferred.push_back(answer);
                        break;
                    }
                    handleInstructions(answer);
                    if (writer_->othersWaiting() && feeding.elapsed() >= kFeedSlice.count()) break;
                }
            });
        } catch (...) {
            failed(errorText(std::current_exception()));
            return;
        }
        buffer_.remove(0, consumed);
        QNetworkReply* reading = stream_;
        for (const QString& answer : deferred) {
            handleInstructions(answer);
            if (stream_ != reading) return;  // the line ended the stream
        }
        if (removal_) {
            removeSlice(reading, generation_);
            return;
        }
        if (buffer_.contains('\n'))
            QTimer::singleShot(0, this, [this, reading] {
                if (stream_ == reading) onData();
            });
    }

    // The first key of a line's object, read without parsing the line.
    static QByteArrayView firstKey(const QByteArray& line) {
        const qsizetype open = line.indexOf('"');
        if (open < 0) return {};
        const qsizetype close = line.indexOf('"', open + 1);
        return QByteArrayView(line).sliced(open + 1, close < 0 ? 0 : close - open - 1);
    }

    // A line after which the extension applies what it holds ("checkpoint_complete" and its
    // partial form).
    static bool completesCheckpoint(const QByteArray& line) {
        const QByteArrayView key = firstKey(line);
        return key == "checkpoint_complete" || key == "partial_checkpoint_complete";
    }

    // The connection whose writes count as the sync client's own, for bucket removals.
    database::engine::SyncWriter& remover() {
        if (!remover_) {
            remover_ = database_->openWriter();
            remover_->executeOutsideTransaction(QStringLiteral("PRAGMA temp_store = MEMORY"));
            // The op log's and the tables' pages stay between slices instead of being read (and
            // decrypted) again.
            remover_->executeOutsideTransaction(QStringLiteral("PRAGMA cache_size = -131072"));
            remover_->writeAsSyncOperation();
        }
        return *remover_;
    }

    // Whether the full checkpoint drops local buckets; if so the removal is set up (removal_),
    // with the ops the checkpoint's new buckets bring counted in its progress.
    bool prepareRemoval(const QByteArray& line) {
        const QJsonArray buckets = QJsonDocument::fromJson(line)
                                       .object()
                                       .value(QStringLiteral("checkpoint"))
                                       .toObject()
                                       .value(QStringLiteral("buckets"))
                                       .toArray();
        QSet<QString> named;
        for (const QJsonValue& b : buckets) named.insert(b.toObject().value(QStringLiteral("bucket")).toString());
        database::engine::BucketRemoval removal = database_->bucketsNotIn(named);
        if (removal.done()) return false;
        QSet<QString> local;
        for (const QVariantList& row : database_->getAll(QStringLiteral("SELECT name FROM ps_buckets")).rows)
            local.insert(row.at(0).toString());
        removalDownload_ = 0;
        for (const QJsonValue& b : buckets)
            if (!local.contains(b.toObject().value(QStringLiteral("bucket")).toString()))
                removalDownload_ += b.toObject().value(QStringLiteral("count")).toInteger();
        removal_ = std::move(removal);
        engineLog().info(QStringLiteral("Removing %1 buckets (%2 ops) the checkpoint no longer names")
                             .arg(removal_->bucketIds.size())
                             .arg(removal_->totalOps));
        return true;
    }

    // One slice of the removal, each its own short write transaction (a local write waits for one
    // at most), a turn of this thread's events between two; then the lines go on.
    void removeSlice(QNetworkReply* reading, quint64 generation) {
        if (!removal_) return;
        if (!active_ || generation != generation_ || stream_ != reading) {
            dropRemoval();
            return;
        }
        try {
            database::engine::SyncWriter& writer = remover();
            writer.removeBucketsSlice(*removal_, kRemovalSlice,
                                      writer.figuresSetAside() ? kRemovalSliceAside : kRemovalSliceMost);
        } catch (...) {
            removal_.reset();
            failed(errorText(std::current_exception()));
            return;
        }
        const qint64 removed = removal_->removedOps;
        const qint64 total = removal_->totalOps + removalDownload_;
        database_->updateStatus([&](SyncStatus& s) {
            s.downloading = true;
            s.downloadProgress = database::engine::DownloadProgress{removed, std::max(total, removed)};
        });
        if (removal_->done()) {
            removedOps_ = removal_->totalOps;
            removal_.reset();
            onData();
            return;
        }
        QTimer::singleShot(0, this, [this, reading, generation] { removeSlice(reading, generation); });
    }

    // Instructions that change nothing but the status and the log.
    static bool onlyProgress(const QString& answer) {
        if (answer.isEmpty()) return true;
        for (const QJsonValue& value : QJsonDocument::fromJson(answer.toUtf8()).array()) {
            const QString kind = value.toObject().keys().value(0);
            if (kind != QLatin1String("UpdateSyncStatus") && kind != QLatin1String("LogLine")) return false;
        }
        return true;
    }

    // The stream or a command failed: the iteration ends and starts again after the retry delay.
    void failed(const QString& error) {
        closeStream();
        if (iterating_) {
            iterating_ = false;
            try {
                writer_->writeTransaction(
                    [&](WriteContext& ctx) { ctx.query(QStringLiteral("SELECT powersync_control('stop', NULL)")); });
            } catch (...) {}
        }
        if (!active_) return;
        engineLog().warning(QStringLiteral("Sync stream error"), error);
        database_->updateStatus([&](SyncStatus& s) {
            s.connected = false;
            s.connecting = false;
            s.downloading = false;
            s.downloadProgress.reset();
            s.downloadError = error;
        });
        // The next attempt runs with fresh credentials: the token may be what failed (401).
        QTimer::singleShot(retryDelay_, this, [this, g = generation_] {
            if (!active_ || g != generation_ || iterating_ || awaitingCredentials_) return;
            awaitingCredentials_ = true;
            requestCredentials(true);
        });
    }

    void requestCredentials(bool expired) {
        const quint64 generation = generation_;
        SyncEngine* engine = engine_;
        QMetaObject::invokeMethod(
            engineContext_, [engine, generation, expired] { engine->fetchCredentials(generation, expired); },
            Qt::QueuedConnection);
    }

    // A removal left half done is taken up again by the next full checkpoint; the figures it set
    // aside are made again meanwhile from the rows left.
    void dropRemoval() {
        removal_.reset();
        if (!remover_ || !remover_->figuresSetAside()) return;
        try {
            remover_->putFiguresBack();
        } catch (...) {
            // The file's mark makes them again on its next open.
            engineLog().warning(QStringLiteral("The figures set aside for a removal were not made again"),
                                errorText(std::current_exception()));
        }
    }

    void closeStream() {
        dropRemoval();
        removedOps_ = 0;
        if (QNetworkReply* reply = stream_) {
            stream_ = nullptr;
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
        buffer_.clear();
    }

    SyncEngine* engine_;
    QObject* engineContext_;
    std::shared_ptr<SyncDatabase> database_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::unique_ptr<database::engine::SyncWriter> writer_;
    std::optional<SyncCredentials> credentials_;
    std::chrono::milliseconds retryDelay_{5000};
    quint64 generation_ = 0;
    bool active_ = false;
    bool iterating_ = false;
    bool awaitingCredentials_ = false;
    QPointer<QNetworkReply> stream_;
    QByteArray buffer_;
    qint64 bytesSinceApply_ = 0;
    std::unique_ptr<database::engine::SyncWriter> remover_;
    std::optional<database::engine::BucketRemoval> removal_;
    qint64 removalDownload_ = 0;  // ops the checkpoint's new buckets bring
    qint64 removedOps_ = 0;       // of the removal before this download, counted in its progress
};

FirstSyncTimeoutException::FirstSyncTimeoutException()
    : AppException(QStringLiteral("The first sync did not finish in time. Check the connection and try again.")) {}

SyncEngine::SyncEngine(std::shared_ptr<SyncDatabase> database)
    : database_(std::move(database)),
      context_(std::make_unique<QObject>()),
      thread_(std::make_unique<QThread>()) {
    scheduler_ = [](std::chrono::milliseconds delay, QObject* context, std::function<void()> fn) {
        QTimer::singleShot(delay, context, std::move(fn));
    };
    thread_->setObjectName(QStringLiteral("SyncStream"));
    worker_ = new SyncStreamWorker(this, database_);
    worker_->moveToThread(thread_.get());
    QObject::connect(thread_.get(), &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
    QMetaObject::invokeMethod(
        worker_, [w = worker_] { w->setUp(); }, Qt::BlockingQueuedConnection);
    QPointer<QObject> context(context_.get());
    tableListener_ = database_->addTableListener([context, this](const QSet<QString>& tables) {
        if (!tables.contains(QStringLiteral("ps_crud"))) return;
        // Listeners run on the committing thread; the upload loop stays on the engine's own.
        QMetaObject::invokeMethod(
            context.data(), [this] { triggerUpload(); }, Qt::QueuedConnection);
    });
}

SyncEngine::~SyncEngine() {
    tableListener_.cancel();
    active_ = false;
    ++generation_;
    QMetaObject::invokeMethod(
        worker_, [w = worker_] { w->shutDown(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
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
        throw InvalidSyncEndpointException(
            QStringLiteral("The sync endpoint must be an http or https address with a host."));
}

void SyncEngine::connect(SyncBackendConnector connector, SyncEngineOptions options) {
    const bool wasActive = active_;
    // The earlier connection's stop is queued behind the worker's current apply instead of waited
    // for on the window's thread; the new connection begins once it has run.
    QFuture<void> stopped = stopOnWorker();
    ++stopsPending_;
    markDisconnected(wasActive);
    connector_ = std::move(connector);
    options_ = options;
    active_ = true;
    const quint64 generation = ++generation_;
    database_->updateStatus([](SyncStatus& s) { s.connecting = true; });
    thenOn(stopped, context_.get(), [this, generation](QFuture<void>) {
        --stopsPending_;
        if (!current(generation)) return;
        // What the old connection reported until its stop is not the new one's.
        database_->updateStatus([](SyncStatus& s) {
            s.connected = false;
            s.connecting = true;
            s.downloading = false;
            s.downloadProgress.reset();
        });
        begin(generation);
    });
}

void SyncEngine::begin(quint64 generation) {
    requestCredentials(
        generation,
        [this, generation](const SyncCredentials& credentials) {
            QMetaObject::invokeMethod(
                worker_,
                [w = worker_, generation, credentials, delay = options_.retryDelay] {
                    w->start(generation, credentials, delay);
                },
                Qt::QueuedConnection);
        },
        [this, generation](const QString& error) {
            engineLog().warning(QStringLiteral("Sync credentials could not be fetched"), error);
            database_->updateStatus([error](SyncStatus& s) {
                s.connecting = false;
                s.downloadError = error;
            });
            schedule(options_.retryDelay, [this, generation] {
                if (current(generation)) connect(connector_, options_);
            });
        });
    triggerUpload();
}

void SyncEngine::requestCredentials(quint64 generation, std::function<void(const SyncCredentials&)> arrived,
                                    std::function<void(const QString&)> failed) {
    thenOn(callConnector<SyncCredentials>(connector_.fetchCredentials), context_.get(),
           [this, generation, arrived = std::move(arrived), failed = std::move(failed)](QFuture<SyncCredentials> done) {
               if (!current(generation)) return;
               std::optional<SyncCredentials> credentials;
               try {
                   credentials = done.result();
                   checkEndpoint(credentials->endpoint);
               } catch (...) {
                   failed(errorText(std::current_exception()));
                   return;
               }
               arrived(*credentials);
           });
}

void SyncEngine::fetchCredentials(quint64 generation, bool expired) {
    if (!current(generation)) return;
    requestCredentials(
        generation,
        [this, generation, expired](const SyncCredentials& credentials) {
            QMetaObject::invokeMethod(
                worker_,
                [w = worker_, generation, credentials, expired] {
                    w->credentialsArrived(generation, credentials, expired);
                },
                Qt::QueuedConnection);
        },
        [this, generation](const QString& error) {
            QMetaObject::invokeMethod(
                worker_, [w = worker_, generation, error] { w->credentialsFailed(generation, error); },
                Qt::QueuedConnection);
        });
}

void SyncEngine::disconnect() {
    const bool wasActive = active_;
    active_ = false;
    ++generation_;
    uploadWaiting_ = false;
    // Synchronous, so that nothing of the old connection is applied afterwards.
    QMetaObject::invokeMethod(
        worker_, [w = worker_] { w->stop(); }, Qt::BlockingQueuedConnection);
    markDisconnected(wasActive);
}

QFuture<void> SyncEngine::stopOnWorker() {
    active_ = false;
    ++generation_;
    uploadWaiting_ = false;
    auto stopped = std::make_shared<QPromise<void>>();
    stopped->start();
    QFuture<void> done = stopped->future();
    // Queued from this thread, so that it runs before anything this thread asks of the worker later.
    QMetaObject::invokeMethod(
        worker_,
        [w = worker_, stopped] {
            w->stop();
            stopped->finish();
        },
        Qt::QueuedConnection);
    return done;
}

QFuture<void> SyncEngine::disconnectWithoutWaiting() {
    const bool wasActive = active_;
    return thenOn(stopOnWorker(), context_.get(), [this, wasActive](QFuture<void>) {
        // A connection asked for meanwhile keeps its own status.
        if (!active_) markDisconnected(wasActive);
    });
}

void SyncEngine::markDisconnected(bool wasActive) {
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

QFuture<void> SyncEngine::disconnectAndClear() {
    return thenOn(disconnectWithoutWaiting(), context_.get(),
                  [database = database_](QFuture<void> stopped) {
                      stopped.waitForFinished();
                      // After the worker's stop, so nothing of the old connection lands afterwards.
                      return QtConcurrent::run([database] {
                          database->clearAllData();
                          database->updateStatus([](SyncStatus& s) {
                              s.uploadError.reset();
                              s.downloadError.reset();
                          });
                      });
                  })
        .unwrap();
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
        QMetaObject::invokeMethod(
            context.data(), [wait] { wait->listener.cancel(); }, Qt::QueuedConnection);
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

void SyncEngine::syncCompleted(quint64 generation) {
    // Waiters of an earlier connection than this one are answered.
    std::vector<SyncWaiter> waiting;
    waiting.swap(syncWaiters_);
    for (SyncWaiter& waiter : waiting) {
        if (generation > waiter.afterGeneration)
            waiter.promise->finish();
        else
            syncWaiters_.push_back(std::move(waiter));
    }
}

// ---- upload ----

void SyncEngine::triggerUpload() {
    if (!active_) return;
    runUpload(generation_);
}

void SyncEngine::runUpload(quint64 generation) {
    // An upload waits until the earlier connection's stop has run.
    if (!current(generation) || uploadRunning_ || uploadWaiting_ || stopsPending_ > 0) return;
    std::optional<database::engine::CrudTransaction> before;
    try {
        before = database_->nextCrudTransaction();
    } catch (...) {
        engineLog().warning(QStringLiteral("Upload queue could not be read"), errorText(std::current_exception()));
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
                   // A later connection found this upload running and left the queue to it: the
                   // rest of the queue, and the write checkpoint after it, are now the later one's.
                   if (active_) continueUploads(generation_);
                   return;
               }
               if (failure) {
                   engineLog().warning(QStringLiteral("Upload failed, retrying"), *failure);
                   database_->updateStatus([failure](SyncStatus& s) {
                       s.uploading = false;
                       s.uploadError = failure;
                   });
                   retryLater();
                   return;
               }
               std::optional<database::engine::CrudTransaction> after = database_->nextCrudTransaction();
               if (after && !after->entries.empty() && after->entries.front().clientId == firstId) {
                   engineLog().warning(QStringLiteral(
                       "Potentially previously uploaded CRUD entries are still present in the upload queue. "
                       "Make sure to handle uploads and complete CRUD transactions. Delaying the next upload."));
                   database_->updateStatus([](SyncStatus& s) { s.uploading = false; });
                   retryLater();
                   return;
               }
               database_->updateStatus([](SyncStatus& s) {
                   s.uploading = false;
                   s.uploadError.reset();
               });
               continueUploads(generation);
           });
}

void SyncEngine::continueUploads(quint64 generation) {
    std::optional<database::engine::CrudTransaction> next;
    try {
        next = database_->nextCrudTransaction();
    } catch (...) {
        engineLog().warning(QStringLiteral("Upload queue could not be read"), errorText(std::current_exception()));
        return;
    }
    if (next && !next->entries.empty()) {
        runUpload(generation);
        return;
    }
    QMetaObject::invokeMethod(
        worker_, [w = worker_, generation] { w->uploadsFinished(generation); }, Qt::QueuedConnection);
}

}  // namespace core
