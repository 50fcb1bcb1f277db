/*
 * Keeps the attachments folder and the server's store in step with the records, using the table
 * attachments_queue as its to-do list. After start(), changes in record tables are gathered
 * briefly and searched for ids; an id with neither a queue row nor a local file becomes a download
 * row. A run reads the rows that are not archived, oldest first, and handles them strictly one
 * after another, the end of each transfer starting the next. Finished rows are deleted, hopeless
 * ones archived, and failed ones stay for a later run.
 */
#include "core/attachments/attachment_queue.h"

#include "core/foundation/errors.h"
#include "core/foundation/logger.h"
#include "core/foundation/future_steps.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>

#include <utility>

namespace core {

using database::engine::SyncDatabase;

namespace {

const Logger& log() { return Logger::get(AttachmentQueue::kLoggerName); }

// No value becomes a null variant of the column's type, not an empty text or 0; rowFrom turns null
// back into no value.
QVariant orNull(const std::optional<QString>& v) { return v ? QVariant(*v) : QVariant(QMetaType::fromType<QString>()); }
QVariant orNull(const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(QMetaType::fromType<qint64>()); }

// A null id or filename becomes an empty string, which the name check in processNext then refuses.
// The state number is cast without a range check, and processNext skips a number it does not know.
Attachment rowFrom(const database::engine::QueryResult& r, int i) {
    Attachment a;
    auto text = [&](const char* c) -> std::optional<QString> {
        const QVariant v = r.value(i, QString::fromLatin1(c));
        return v.isNull() || !v.isValid() ? std::nullopt : std::optional<QString>(v.toString());
    };
    a.id = text("id").value_or(QString());
    a.filename = text("filename").value_or(QString());
    a.localUri = text("local_uri");
    a.mediaType = text("media_type");
    const QVariant size = r.value(i, QStringLiteral("size"));
    if (size.isValid() && !size.isNull()) a.size = size.toLongLong();
    a.timestamp = r.value(i, QStringLiteral("timestamp")).toLongLong();
    a.state = AttachmentQueueState(r.value(i, QStringLiteral("state")).toInt());
    return a;
}

QString errorText(std::exception_ptr e) { return describeException(e).text; }

}  // namespace

// The row is a copy, so the new timestamp is not seen in the caller's object. That timestamp marks
// this save as a newer request: finishRow and archiveRow leave a row alone when its timestamp is
// not the one they read.
void saveQueueRow(SyncDatabase& database, Attachment row) {
    row.timestamp = QDateTime::currentMSecsSinceEpoch();
    database.execute(QStringLiteral("INSERT OR REPLACE INTO attachments_queue (id, timestamp, filename, local_uri, "
                                    "media_type, size, state) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {row.id, row.timestamp, row.filename, orNull(row.localUri), orNull(row.mediaType),
                      orNull(row.size), int(row.state)});
}

std::optional<Attachment> findQueueRow(SyncDatabase& database, const QString& id) {
    const auto r = database.getAll(QStringLiteral("SELECT * FROM attachments_queue WHERE id = ?"), {id});
    if (r.isEmpty()) return std::nullopt;
    return rowFrom(r, 0);
}

AttachmentQueue::AttachmentQueue(std::shared_ptr<SyncDatabase> database, QString attachmentsDirectory,
                                 AttachmentRemoteStorage remote, QObject* parent)
    : QObject(parent),
      database_(std::move(database)),
      directory_(std::move(attachmentsDirectory)),
      remote_(std::move(remote)) {
    // Watches re-run at most every 30 ms after a change.
    idTimer_.setSingleShot(true);
    idTimer_.setInterval(30);
    runTimer_.setSingleShot(true);
    runTimer_.setInterval(30);
    periodic_.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(kPeriod));
    connect(&idTimer_, &QTimer::timeout, this, [this] {
        // The set is emptied before the refresh, so tables that change from here on are collected
        // for the next one.
        const QSet<QString> tables = std::exchange(changedTables_, {});
        refreshIds(QStringList(tables.begin(), tables.end()));
    });
    connect(&runTimer_, &QTimer::timeout, this, &AttachmentQueue::runQueue);
    connect(&periodic_, &QTimer::timeout, this, &AttachmentQueue::periodicRun);
}

AttachmentQueue::~AttachmentQueue() {
    // Cancelled first, so that no new notification is taken while the members are being destroyed.
    tableListener_.cancel();
    statusListener_.cancel();
}

void AttachmentQueue::start() {
    log().info(QStringLiteral("AttachmentQueue watcher initializing..."));
    QDir().mkpath(directory_);
    log().info(QStringLiteral("Watching photos in ") + attachmentTables().join(QStringLiteral(", ")) +
               QStringLiteral("..."));
    QPointer<AttachmentQueue> self(this);
    // The listener only posts a queued call, so the work runs in this object's event loop and not
    // inside the database's notification.
    tableListener_ = database_->addTableListener([self](const QSet<QString>& tables) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, tables] {
                if (self) self->onTablesChanged(tables);
            },
            Qt::QueuedConnection);
    });
    statusListener_ = database_->addStatusListener([self](const database::engine::SyncStatus& status) {
        const bool connected = status.connected;
        QMetaObject::invokeMethod(
            self.data(),
            [self, connected] {
                if (!self) return;
                // Only the change from offline to online starts a run: the statuses off, on, on,
                // off, on start two.
                if (connected && !self->wasConnected_) self->runQueue();
                self->wasConnected_ = connected;
            },
            Qt::QueuedConnection);
    });
    periodic_.start();
    // The listeners are already registered, so a change made during this first full search is
    // still reported. Later searches cover only changed tables.
    refreshIds(attachmentTables());
    // Picks up rows left in the queue by an earlier session.
    runQueue();
}

void AttachmentQueue::onTablesChanged(const QSet<QString>& tables) {
    static const QSet<QString> watched = [] {
        const QStringList tables = attachmentTables();
        return QSet<QString>(tables.begin(), tables.end());
    }();
    // Only the tables this commit changed are read again, each over its attachment index.
    const QSet<QString> changed = tables & watched;
    if (!changed.isEmpty()) {
        changedTables_ |= changed;
        // A running timer is not restarted, so a steady stream of changes cannot postpone the
        // search: changes at 0 and 20 ms are both handled at about 30 ms.
        if (!idTimer_.isActive()) idTimer_.start();
    }
    // Rows written by queueMissingDownloads or saveQueueRow start a run this way. A failed
    // transfer writes nothing to the table, so it does not trigger its own retry.
    if (tables.contains(QStringLiteral("attachments_queue")) && !runTimer_.isActive()) runTimer_.start();
}

void AttachmentQueue::refreshIds(const QStringList& tables) {
    const QString sql = attachmentIdsIn(tables);
    if (sql.isEmpty()) return;
    // A failure here is only logged. The ids come up again when their table next changes or at the
    // next start.
    try {
        const auto r = database_->getAll(sql);
        QStringList ids;
        for (const auto& row : r.rows) ids << row.at(0).toString();
        queueMissingDownloads(ids);
    } catch (...) {
        log().severe(QStringLiteral("Attachment id watch failed"), errorText(std::current_exception()));
    }
}

void AttachmentQueue::queueMissingDownloads(const QStringList& ids) {
    // Holds the ids of all queue rows, archived ones included, so a file the server does not have
    // is not queued again while its archived row exists.
    QSet<QString> queued;
    for (const auto& row :
         database_->getAll(QStringLiteral("SELECT id FROM attachments_queue WHERE id IS NOT NULL")).rows)
        queued.insert(row.at(0).toString());
    std::vector<Attachment> rows;
    for (const QString& id : ids) {
        if (queued.contains(id)) continue;
        // Added before the checks, so an id that several records share is handled, or warned
        // about, once per call.
        queued.insert(id);
        if (!isValidAttachmentId(id)) {
            // Ids come from synced rows: never let one name a file outside the folder.
            log().warning(QStringLiteral("Skipping an attachment id that is not a valid name"));
            continue;
        }
        if (present_.contains(id)) continue;
        const QString name = withDefaultFileExtension(id);
        // The same name rule as the download uses to write, so a file fetched earlier is found
        // here.
        if (QFile::exists(attachmentFilePath(directory_, name))) {
            // A file that is here is not looked for again while the queue lives.
            present_.insert(id);
            continue;
        }
        Attachment a;
        a.id = id;
        a.filename = name;
        a.state = AttachmentQueueState::queuedDownload;
        rows.push_back(a);
    }
    if (rows.empty()) return;
    // One timestamp serves the whole batch, so a run, which sorts by timestamp, has no fixed order
    // among these rows.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // One transaction: either every new row is queued or none is.
    database_->writeTransaction([&](database::engine::WriteContext& ctx) {
        for (const Attachment& a : rows)
            ctx.execute(
                QStringLiteral("INSERT OR REPLACE INTO attachments_queue (id, filename, local_uri, media_type, size, "
                               "timestamp, state) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {a.id, a.filename, QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<QString>()),
                 QVariant(QMetaType::fromType<qint64>()), now, int(a.state)});
    });
}

// The run may still be waiting for a transfer when the DELETE executes; that is no conflict, as
// runs do not read rows in state 3. Once its archived row is gone, an id can be queued again at
// the next search of its table, if its file is still absent.
void AttachmentQueue::periodicRun() {
    log().info(QStringLiteral("Syncing attachments"));
    runQueue();
    log().info(QStringLiteral("Deleting archived attachments"));
    database_->execute(QStringLiteral("DELETE FROM attachments_queue WHERE state = 3"));
}

void AttachmentQueue::runQueue() {
    if (running_) return;  // one run at a time; this trigger is dropped
    std::shared_ptr<std::vector<Attachment>> rows;
    try {
        const auto r =
            database_->getAll(QStringLiteral("SELECT * FROM attachments_queue WHERE state != 3 ORDER BY timestamp"));
        // Shared, because the transfers' callbacks use the list after this method has returned. It
        // is a snapshot: rows saved during the run wait for a later one.
        rows = std::make_shared<std::vector<Attachment>>();
        for (int i = 0; i < r.size(); ++i) rows->push_back(rowFrom(r, i));
    } catch (...) {
        log().severe(QStringLiteral("Attachment queue could not be read"), errorText(std::current_exception()));
        return;
    }
    // Set only after the read has succeeded. Just the end of processNext clears it, so setting it
    // before the early return above would block every later run.
    running_ = true;
    ++runsStarted_;
    processNext(rows, 0);
}

// A queue row's file name is opened only inside the folder; any other name is no file.
QString AttachmentQueue::localFile(const Attachment& row) const { return attachmentFilePath(directory_, row.filename); }

// Matches state and timestamp as well as the id. If an upload row was read with timestamp 1000 and
// a deletion was saved over it at 1500, this DELETE finds nothing and the deletion stays queued.
void AttachmentQueue::finishRow(const Attachment& row) {
    // A save during the transfer replaced the row (for example an upload turned into a deletion):
    // that newer request stays.
    database_->execute(QStringLiteral("DELETE FROM attachments_queue WHERE id = ? AND state = ? AND timestamp = ?"),
                       {row.id, int(row.state), row.timestamp});
}

// Keeps the row but takes it out of later runs. The timestamp is compared here too, so a request
// saved in the meantime is not archived.
void AttachmentQueue::archiveRow(const Attachment& row) {
    database_->execute(QStringLiteral("UPDATE attachments_queue SET state = 3 WHERE id = ? AND timestamp = ?"),
                       {row.id, row.timestamp});
}

// Handles one row and goes on to index + 1, at once or from the transfer's callback. Each path
// must call next() exactly once: without it running_ stays true and no run starts again, and twice
// would process the remaining rows in parallel.
void AttachmentQueue::processNext(std::shared_ptr<std::vector<Attachment>> rows, size_t index) {
    if (index >= rows->size()) {
        running_ = false;
        return;
    }
    const Attachment row = rows->at(index);
    auto next = [this, rows, index] { processNext(rows, index + 1); };

    // The filename must be exactly the one the id yields, a bare UUID plus ".jpg" for example,
    // because it names both the local file and the server's object. Archiving keeps a bad row from
    // coming back on each run.
    if (!isValidAttachmentId(row.id) || row.filename != withDefaultFileExtension(row.id)) {
        log().severe(QStringLiteral("Attachment row with an invalid name archived"));
        archiveRow(row);
        return next();
    }
    switch (row.state) {
        case AttachmentQueueState::queuedDownload: {
            log().info(QStringLiteral("Downloading ") + row.filename);
            thenOn(remote_.download(row.filename), this, [this, row, next](QFuture<QByteArray> done) {
                try {
                    const QByteArray bytes = done.result();
                    QDir().mkpath(directory_);
                    // QSaveFile writes to a temporary file and puts it in place on commit. A write
                    // that breaks off leaves no partial file under the final name, which
                    // queueMissingDownloads would take for a finished download.
                    QSaveFile file(localFile(row));
                    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
                        throw AppException(QStringLiteral("Cannot write ") + row.filename);
                    log().info(QStringLiteral("Downloaded file \"") + row.id + u'"');
                    // Only after the commit: if anything before it fails, the row stays and the
                    // download is repeated in a later run.
                    finishRow(row);
                } catch (...) {
                    const QString text = errorText(std::current_exception());
                    // This text comes from the server's reply. Such a row is archived, since
                    // asking again soon would not help; after any other failure it stays queued.
                    if (text.contains(QStringLiteral("Object not found"))) {
                        log().info(QStringLiteral("Attachment with ID ") + row.id +
                                   QStringLiteral(" has been archived"));
                        archiveRow(row);
                    } else {
                        log().severe(QStringLiteral("Download of ") + row.filename + QStringLiteral(" failed"), text);
                    }
                }
                // Outside the try block, so the run continues after success and failure alike.
                next();
            });
            // The transfer is still under way; its callback calls next().
            return;
        }
        case AttachmentQueueState::queuedUpload: {
            // localUri only has to be present and not empty. The file that is checked and sent is
            // the one in the attachments folder under the row's filename.
            if (!row.localUri || row.localUri->isEmpty() || !QFile::exists(localFile(row))) {
                // Without its file the row can never be sent; it must not hold up the rows after it.
                log().severe(QStringLiteral("Upload of ") + row.id + QStringLiteral(" has no local file; archived"));
                archiveRow(row);
                return next();
            }
            log().info(QStringLiteral("Uploading ") + row.filename);
            thenOn(remote_.upload(row.filename, localFile(row), row.mediaType.value_or(QString())), this,
                   [this, row, next](QFuture<void> done) {
                       try {
                           // Returns no value, but rethrows the transfer's failure, so the lines
                           // below run only after a successful upload.
                           done.waitForFinished();
                           finishRow(row);
                           log().info(QStringLiteral("Uploaded attachment \"") + row.id +
                                      QStringLiteral("\" to Cloud Storage"));
                       } catch (...) {
                           const QString text = errorText(std::current_exception());
                           // The server already holds a file of this name, so the upload counts as
                           // done and only the queue row is removed; the local file stays.
                           if (text.contains(QStringLiteral("Duplicate"))) {
                               log().warning(QStringLiteral("File already uploaded, deleting ") + row.id);
                               finishRow(row);
                           } else {
                               log().severe(QStringLiteral("Upload of ") + row.filename + QStringLiteral(" failed"),
                                            text);
                           }
                       }
                       next();
                   });
            return;
        }
        case AttachmentQueueState::queuedDelete: {
            log().info(QStringLiteral("Deleting ") + row.filename);
            thenOn(remote_.remove(row.filename), this, [this, row, next](QFuture<void> done) {
                bool gone = false;
                try {
                    done.waitForFinished();
                    gone = true;
                } catch (...) {
                    const QString text = errorText(std::current_exception());
                    // A file the server never had is as deleted as it gets.
                    if (text.contains(QStringLiteral("Object not found")))
                        gone = true;
                    else
                        log().severe(QStringLiteral("Deletion of ") + row.filename + QStringLiteral(" failed"), text);
                }
                if (gone) {
                    // The local file goes only after the server's copy is gone. After a failed
                    // deletion both the file and the row remain, and a later run tries again.
                    QFile::remove(localFile(row));
                    // Forgotten here, so that if a record names this id again, the disk is checked
                    // anew and the file can be queued for download.
                    present_.remove(row.id);
                    finishRow(row);
                    log().info(QStringLiteral("Deleted attachment \"") + row.id + u'"');
                }
                next();
            });
            return;
        }
        // runQueue leaves archived rows out of its query, so this case does not come from there.
        case AttachmentQueueState::archived:
            return next();
    }
    // Reached when the stored number matches none of the states above; the row is passed over and
    // the run goes on.
    next();
}

}  // namespace core
