#pragma once
// AttachmentQueue: keeps record images in step with the server. It watches the attachment ids
// of the record tables and queues the download of each file missing here; its runner moves the
// rows of the local-only table "attachments_queue" to and from the server, one at a time, one
// run at a time. Runs on the thread that owns it (the UI thread).
#include "core/attachments/attachment_files.h"
#include "database/engine/sync_database.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace core {

enum class AttachmentQueueState { queuedUpload = 0, queuedDownload = 1, queuedDelete = 2, archived = 3 };

struct Attachment {
    QString id;
    QString filename;
    std::optional<QString> localUri;
    std::optional<qint64> size;
    std::optional<QString> mediaType;
    qint64 timestamp = 0;
    AttachmentQueueState state = AttachmentQueueState::queuedUpload;
};

// INSERT OR REPLACE of the whole row with the current time; fields not given are cleared.
void saveQueueRow(database::engine::SyncDatabase& database, Attachment row);
std::optional<Attachment> findQueueRow(database::engine::SyncDatabase& database, const QString& id);

class AttachmentQueue : public QObject {
    Q_OBJECT
public:
    static inline const QString kLoggerName = QStringLiteral("AttachmentQueue");
    static constexpr std::chrono::minutes kPeriod{5};

    AttachmentQueue(std::shared_ptr<database::engine::SyncDatabase> database, QString attachmentsDirectory,
                    AttachmentRemoteStorage remote, QObject* parent = nullptr);
    ~AttachmentQueue() override;

    // Creates the folder, starts the id watch, the queue watch and the periodic run.
    void start();

    void queueMissingDownloads(const QStringList& ids);
    // One run over the rows not archived; a call during a run is dropped.
    void runQueue();
    // The periodic step: a run, then the archived rows go.
    void periodicRun();
    bool isRunning() const { return running_; }
    int runsStarted() const { return runsStarted_; }

private:
    void onTablesChanged(const QSet<QString>& tables);
    void refreshIds(const QStringList& tables);
    void processNext(std::shared_ptr<std::vector<Attachment>> rows, size_t index);
    void finishRow(const Attachment& row);  // removes the row, if nobody replaced it meanwhile
    void archiveRow(const Attachment& row);
    QString localFile(const Attachment& row) const;

    std::shared_ptr<database::engine::SyncDatabase> database_;
    QString directory_;
    AttachmentRemoteStorage remote_;
    database::engine::ListenerHandle tableListener_;
    database::engine::ListenerHandle statusListener_;
    QSet<QString> changedTables_;  // changed since the last id read
    QSet<QString> present_;        // ids whose file was found here
    QTimer idTimer_;
    QTimer runTimer_;
    QTimer periodic_;
    bool running_ = false;
    bool wasConnected_ = false;
    int runsStarted_ = 0;
};

}  // namespace core
