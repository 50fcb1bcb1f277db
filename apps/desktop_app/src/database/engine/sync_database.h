#pragma once
// The local side of the sync engine over the encrypted file "powersync.db": the PowerSync
// extension's tables ("ps_crud" and its bookkeeping), the schema's typed tables with the
// extension's upload-queue triggers, one write connection under one write lock (plus writers of
// their own for the sync worker, under the same lock), a few read connections, table-update
// notifications after each commit, the upload queue with its transactions, clearing, and the status.
//
// Threads: every member may be called from any thread. Writes are serialised by the write lock
// (30 s lock time-out); reads use a free reader connection (the readers open on threads of their
// own after the writer; until the first is open, reads run on the writer under the write lock). Table-update and status
// listeners run on the thread that committed the write or changed the status; DatabaseClient moves them to the UI
// thread. Every write to the schema's tables must go through execute / writeTransaction / a SyncWriter, so that their
// changes are notified.
#include "database/engine/engine_schema.h"
#include "database/engine/sqlite_connection.h"
#include "database/engine/sync_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace database::engine {

// A refused argument, such as an empty database key.
class ArgumentError : public core::AppException {
public:
    using AppException::AppException;
    QString typeName() const override { return QStringLiteral("ArgumentError"); }
    QString text() const override { return QStringLiteral("Invalid argument(s): ") + message(); }
};

// A local write refused while the local writes are closed (a business switch is replacing the
// local data): nothing of it was kept, and nothing of it will be uploaded.
class LocalWritesClosedException : public core::AppException {
public:
    LocalWritesClosedException();
    QString typeName() const override { return QStringLiteral("LocalWritesClosedException"); }
};

// The local writes were to close, but a change waits for upload (a business switch then leaves the
// application in its business).
class UploadsWaitingException : public core::AppException {
public:
    UploadsWaitingException() : AppException(QStringLiteral("Local changes wait for upload.")) {}
    QString typeName() const override { return QStringLiteral("UploadsWaitingException"); }
};

// One entry of the upload queue.
struct CrudEntry {
    qint64 clientId = 0;                 // "ps_crud"."id"
    qint64 transactionId = 0;            // "ps_crud"."tx_id"
    QString op;                          // "PUT", "PATCH" or "DELETE"
    QString table;                       // "type"
    QString id;                          // the row id
    std::optional<QJsonObject> opData;   // absent for DELETE
    std::optional<QJsonObject> oldData;  // previous values, on tables that keep them ("old")
};

class SyncDatabase;

// The oldest transaction of the queue; complete() removes exactly it, refuse() moves it whole
// into the local table of refused changes (so the queue goes on with the next transaction).
struct CrudTransaction {
    qint64 transactionId = 0;
    std::vector<CrudEntry> entries;
    std::function<void()> complete;
    std::function<void(int statusCode, const QString& message)> refuse;
};

// A transaction the server refused for good, kept locally until the user retries or discards it.
struct RefusedChange {
    qint64 id = 0;             // "refused_changes"."id"
    qint64 transactionId = 0;  // its queue transaction id when it was refused
    QDateTime refusedAt;
    int statusCode = 0;  // the answer's HTTP status (200 for "success": false)
    QString message;     // the server's message
    std::vector<CrudEntry> entries;
};

// The local-only table of refused changes (not synced, no upload triggers).
inline constexpr char kRefusedChangesTable[] = "refused_changes";
// Its rows oldest first, in the columns readRefusedChanges reads (for watching it).
inline constexpr char kRefusedChangesSelect[] =
    "SELECT id, tx_id, refused_at, status_code, message, entries FROM refused_changes ORDER BY id";
std::vector<RefusedChange> readRefusedChanges(const QueryResult& rows);

// A row written as the server's, outside the upload queue (seeding and tests; real downloads go
// through the extension's sync client).
struct ServerOp {
    enum class Kind { Put, Remove };
    Kind kind = Kind::Put;
    QString table;
    QString id;
    QJsonObject data;  // PUT: the whole row without "id"; missing columns become NULL
};

class ListenerHandle {
public:
    ListenerHandle() = default;
    explicit ListenerHandle(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ListenerHandle(ListenerHandle&& o) noexcept : cancel_(std::move(o.cancel_)) { o.cancel_ = nullptr; }
    ListenerHandle& operator=(ListenerHandle&& o) noexcept {
        if (this != &o) {
            cancel();
            cancel_ = std::move(o.cancel_);
            o.cancel_ = nullptr;
        }
        return *this;
    }
    ~ListenerHandle() { cancel(); }
    void cancel() {
        if (auto fn = std::move(cancel_)) {
            cancel_ = nullptr;
            fn();
        }
    }

private:
    std::function<void()> cancel_;
};

struct SyncDatabaseOptions {
    // The database client's two workers and one for reads made on the UI thread.
    int readerCount = 3;
};

// What the write connection's update hook has seen in the current write transaction.
struct ChangeTracking {
    QSet<QString> tables;   // public names
    qint64 rows = 0;        // rows written to the schema's tables (the queue and bookkeeping not counted)
    std::string lastTable;  // the table of the previous row, so that a run of rows adds its name once
};

// The write connection state that one write transaction uses.
struct WriterSlot {
    std::unique_ptr<Connection> connection;
    ChangeTracking tracking;
};

// Writes inside one write transaction.
class WriteContext {
public:
    explicit WriteContext(Connection& connection, const ChangeTracking* tracking = nullptr)
        : connection_(connection),
          tracking_(tracking) {}
    // Answers the rows the statement changed, those changed through a view's triggers included.
    qint64 execute(const QString& sql, const QVariantList& params = {}) {
        const qint64 before = tracking_ ? tracking_->rows : 0;
        const qint64 direct = connection_.execute(sql, params);
        return direct > 0 || !tracking_ ? direct : tracking_->rows - before;
    }
    QueryResult query(const QString& sql, const QVariantList& params = {}) { return connection_.query(sql, params); }
    Connection& connection() { return connection_; }

private:
    Connection& connection_;
    const ChangeTracking* tracking_;
};

class SyncDatabase;

// Buckets of the extension that a checkpoint no longer names, to be removed as its sync client
// removes them: their ops, and every row that no other bucket holds.
struct BucketRemoval {
    std::vector<qint64> bucketIds;  // "ps_buckets"."id", the next to go first
    qint64 totalOps = 0;
    qint64 removedOps = 0;
    qint64 keptOps = 0;  // of the local buckets that stay
    bool done() const { return bucketIds.empty(); }
};

// A write connection of its own (the sync worker's): its transactions take the database's write
// lock and are notified like every other write. Used from one thread at a time. It never folds the
// write-ahead log back inside a commit: after a transaction that left the log at 1,000 pages or
// more (16,000 while a removal's figures are set aside), it runs a passive checkpoint once the
// write lock is released, so other writers are not held up by it.
class SyncWriter {
public:
    ~SyncWriter();
    void writeTransaction(const std::function<void(WriteContext&)>& fn);
    // A connection setting or checkpoint outside any transaction.
    void executeOutsideTransaction(const QString& sql);
    // Another connection is waiting for the write lock (a long write transaction should end soon).
    bool othersWaiting() const;

    // From now on every write of this connection counts as the sync client's own (the upload-queue
    // triggers stand aside, as they do while the extension applies a checkpoint). For a connection
    // that only removes buckets; the extension's own apply runs on another one.
    void writeAsSyncOperation();
    // One write transaction that removes ops of the removal's buckets and the rows no other
    // bucket holds, keeping each bucket's op checksum that of the ops it still has (so a bucket
    // left half removed never passes for complete); a bucket whose ops are all gone goes too. It
    // ends after `least` once another connection waits for the lock, and after `most` in any case
    // (every commit writes the touched encrypted pages again, so it runs long while nobody waits).
    // Needs writeAsSyncOperation().
    //
    // A removal that starts while the local writes are closed (a switch of business) and takes
    // at least as many ops as stay runs with the derived tables' triggers off on this connection
    // (each row's delete would rewrite its figures, about ten encrypted pages a row): the figures
    // are made again from the rows left once it is done (putFiguresBack), and a file left so by a
    // crash makes them again on its next open. The search indexes stay exact: the rows each slice
    // deletes leave them in one statement at its end.
    void removeBucketsSlice(BucketRemoval& removal, std::chrono::milliseconds least, std::chrono::milliseconds most);
    bool figuresSetAside() const { return figuresSetAside_; }
    // Makes the figures set aside for a removal again from the rows in the file and turns the
    // triggers back on; for a removal that ended or was given up. Nothing when none are aside.
    void putFiguresBack();

private:
    friend class SyncDatabase;
    SyncWriter(std::shared_ptr<SyncDatabase> database, std::unique_ptr<Connection> connection);
    static int walHook(void* data, struct sqlite3*, const char*, int pages);
    void setFiguresAside();
    void setMainTriggers(bool on);
    void checkpointAbove(int pages);
    std::shared_ptr<SyncDatabase> database_;
    WriterSlot slot_;
    bool syncOperation_ = false;
    int walPages_ = 0;  // in the write-ahead log after the last commit on this connection
    bool figuresSetAside_ = false;
};

class SyncDatabase : public std::enable_shared_from_this<SyncDatabase> {
public:
    using TableListener = std::function<void(const QSet<QString>& tables)>;
    using StatusListener = std::function<void(const SyncStatus& status)>;

    // Opens or creates the file (loading the extension first, see ensurePowersyncExtension). A file
    // of the earlier layout (views over "ps_data__" tables) is carried over: its tables become the
    // typed tables, its upload queue and client id are kept, and its synced rows are left for the
    // next download to bring back. Fails with ArgumentError "The 'sqlCipherKey' mustn't be
    // empty!" for an empty key, with SqlError when the key does not open the file (which stays as it
    // was), and with a StateError when "PRAGMA cipher_version" answers no row.
    static std::shared_ptr<SyncDatabase> open(const QString& path, const QString& key, EngineSchema schema,
                                              SyncDatabaseOptions options = {});
    ~SyncDatabase();

    const EngineSchema& schema() const { return schema_; }
    const EngineTable* table(const QString& name) const;
    const QString& path() const { return path_; }

    // Reader connections open so far (they open on threads of their own after the writer).
    int readersOpen();
    // Checkpoints the worker beside the write connection has run so far (see foldLogBeside).
    int checkpointsBeside();
    // Returns once the worker has no checkpoint due or running (a driver keeps it out of what it times).
    void waitForCheckpointsBeside();
    // The page cache of the write connection, then of each reader, in bytes.
    std::vector<qint64> pageCacheBytes();

    // Reads on a reader connection.
    QueryResult getAll(const QString& sql, const QVariantList& params = {});
    std::optional<QVariantList> getOptional(const QString& sql, const QVariantList& params = {});
    QSet<QString> tablesRead(const QString& sql);

    // One statement in its own write transaction; answers the changed row count.
    qint64 execute(const QString& sql, const QVariantList& params = {});
    // Runs fn in one write transaction (one upload transaction id). Any exception rolls everything
    // back, notifies nothing and is passed on.
    void writeTransaction(const std::function<void(WriteContext&)>& fn);

    // Runs a connection setting on the write connection outside any transaction (for pragmas that
    // do nothing inside one, such as foreign_keys). Not for data: nothing is queued or notified.
    void executeOutsideTransaction(const QString& sql);

    // A write connection of its own for a worker thread.
    std::unique_ptr<SyncWriter> openWriter();
    // The extension's raw-table schema, as "powersync_control('start')" wants it.
    const QString& rawSchema() const { return rawSchema_; }

    // Runs fn inside the open write transaction with the upload-queue triggers of the synced
    // tables set aside, then puts the same triggers back (a failure rolls both back with the
    // transaction). For the extension's apply of a large checkpoint: its writes are not queued
    // anyway, and a table with triggers makes every upsert keep a statement journal. The search
    // indexes are written for the rows fn wrote at its end (withSearchIndexesDeferred).
    void withoutCrudTriggers(WriteContext& ctx, const std::function<void()>& fn);

    // Called after each commit with the names of the tables it changed ("ps_crud" included; the
    // extension's other bookkeeping tables not).
    [[nodiscard]] ListenerHandle addTableListener(TableListener listener);

    // The oldest upload transaction, or nothing when the queue is empty.
    std::optional<CrudTransaction> nextCrudTransaction();
    // Number of upload transactions waiting.
    qint64 pendingTransactionCount();

    // The refused transactions, oldest first.
    std::vector<RefusedChange> refusedChanges();
    qint64 refusedChangeCount();
    // Puts a refused transaction back at the end of the upload queue as one new transaction
    // (downloads wait for it again, as after any local write). False when it is not there.
    bool retryRefusedChange(qint64 id);
    // Drops a refused transaction on the user's word. False when it is not there.
    bool discardRefusedChange(qint64 id);

    // Writes rows as the server's in one write transaction, outside the upload queue (the
    // extension's triggers of the tables written are set aside meanwhile). Held back while the
    // upload queue is not empty: answers false and writes nothing. Ops of unknown or local-only
    // tables are skipped. ReplaceSyncedData first removes every row of the synced tables.
    enum class ApplyMode { Merge, ReplaceSyncedData };
    bool applyServerChanges(const std::vector<ServerOp>& ops, ApplyMode mode = ApplyMode::Merge);

    // Closes the local writes when nothing waits for upload (no queued and no refused change):
    // from then on a write of this process's own connection that would queue an upload is rolled
    // back and refused with LocalWritesClosedException; the sync worker's writers go on. Answers
    // whether they were closed (false: something waits, nothing changed). Takes the write lock.
    bool closeLocalWritesIfNothingWaits();
    void reopenLocalWrites();
    bool localWritesClosed() const { return localWritesClosed_.load(); }

    // The local part of disconnect-and-clear ("powersync_clear"): deletes every row of every table
    // of the schema (local-only ones too), the upload queue with its refused changes and the
    // download bookkeeping (the client id stays), resets hasSynced and lastSyncedAt, notifies every
    // table and reopens the local writes.
    void clearAllData();

    // The extension's local buckets (all but "$local") whose names `kept` does not hold, with their
    // op count, for SyncWriter::removeBucketsSlice.
    BucketRemoval bucketsNotIn(const QSet<QString>& kept);

    // The extension's client id of this file.
    QString clientId();

    SyncStatus currentStatus() const;
    // Applies the change; listeners hear the new status only when it differs.
    void updateStatus(const std::function<void(SyncStatus&)>& change);
    // A completed full sync at this time (the extension keeps it in the file).
    void markSynced(const QDateTime& at);
    // Listeners receive the current status at once, then each distinct status.
    [[nodiscard]] ListenerHandle addStatusListener(StatusListener listener);

private:
    friend class SyncWriter;
    SyncDatabase(QString path, EngineSchema schema);
    void installSchema();
    void installTriggers(WriteContext& ctx, const EngineTable& table);
    void dropTriggers(WriteContext& ctx, const EngineTable& table);
    void runWrite(WriterSlot& slot, const std::function<void(WriteContext&)>& fn);
    void loadStatus();
    void openReader();
    Connection& acquireReader(std::unique_lock<std::mutex>& lock);
    void releaseReader(Connection* reader);
    template <typename Fn>
    auto withReader(Fn fn);
    void publish(const QSet<QString>& tables);
    void publishStatus(const SyncStatus& status);
    // The write connection never folds the write-ahead log back inside a commit (the cipher
    // decrypts and encrypts every page it folds, tens of ms a save would wait for): once a commit
    // leaves 1,000 pages or more, a worker with a connection of its own runs a passive checkpoint
    // beside the next writes. At 4,000 pages (the worker behind) the committing thread waits for
    // a run of the worker begun after its commit, so the log stays bounded; with no connection for
    // the worker, the write connection folds back inside its transactions as before.
    static int writerWalHook(void* data, struct sqlite3*, const char*, int pages);
    void foldLogBeside(int pages);
    bool checkpointerFailed();
    void runCheckpoints();
    void stopCheckpoints();

    QString path_;
    EngineSchema schema_;
    std::atomic<int> writersWaiting_{0};
    // The tables each statement text reads: fixed for the schema the file opened with.
    std::mutex tablesReadMutex_;
    std::map<QString, QSet<QString>> tablesReadCache_;
    std::atomic<bool> localWritesClosed_{false};
    QString key_;
    QString rawSchema_;
    WriterSlot writer_;
    std::timed_mutex writeLock_;
    std::vector<std::unique_ptr<Connection>> readers_;
    std::vector<Connection*> freeReaders_;  // the one given back last at the end: it is taken first
    // When each reader was last given back, and whether its page cache went since.
    struct ReaderUse {
        std::chrono::steady_clock::time_point released;
        bool forgotten = false;
    };
    std::map<Connection*, ReaderUse> readerUse_;
    std::mutex readerMutex_;
    std::condition_variable readerFree_;
    std::vector<std::thread> readerOpeners_;  // joined before anything else goes

    int writerWalPages_ = 0;  // in the log after the write connection's last commit; under writeLock_
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWanted_;
    std::condition_variable checkpointsIdle_;
    bool checkpointDue_ = false;
    bool checkpointBusy_ = false;
    bool checkpointsStopping_ = false;
    bool checkpointerFailed_ = false;  // its connection could not be opened: the writer folds back
    int checkpointsBeside_ = 0;
    std::thread checkpointer_;  // started at the first checkpoint wanted; joined first
    // Held while the worker's checkpoint runs, so a full one on the write connection waits for it.
    std::mutex checkpointRunning_;

    std::mutex listenerMutex_;
    quint64 nextListenerId_ = 1;
    std::map<quint64, std::shared_ptr<TableListener>> tableListeners_;
    std::map<quint64, std::shared_ptr<StatusListener>> statusListeners_;

    mutable std::mutex statusMutex_;
    SyncStatus status_;
};

// Opens "powersync.db" in the support folder, logs "PowerSyncDatabase is initialized." on the
// logger "PowersyncClient" and starts the status log.
std::shared_ptr<SyncDatabase> openSyncDatabase(const QString& supportDirectory, const QString& key,
                                               const EngineSchema& schema);

// Prints one "[P.SyncState] " line through appLog for each change of the printed state (not for
// download progress steps), for the life of the handle.
[[nodiscard]] ListenerHandle logSyncStatus(SyncDatabase& database);

}  // namespace database::engine
