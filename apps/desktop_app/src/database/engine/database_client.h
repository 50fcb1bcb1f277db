#pragma once
// DatabaseClient: the database every repository uses, over the sync engine's connections.
// It opens itself on its first statement (create the ORM tables on a new file, store version 1;
// a higher stored version is kept, never lowered), runs batches (one batch = one write transaction = one upload
// transaction; on any failure nothing is written) and watch queries (re-run after a commit that touched a table they
// read, at most once per 30 ms). A watch's query, and its mapping step when it has one, run on a worker thread over a
// reader connection; the result is delivered on the thread that owns the client (the UI thread), so the window never
// waits for a watched query. One run of a watch is in flight at a time: changes during a run start one more run after
// it. Destroying a watch's subscription cancels it: nothing is delivered after that.
#include "database/engine/sync_database.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QVariant>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace database::engine {

// Column name and value of one written row, in the order given.
using RowValues = std::vector<std::pair<QString, QVariant>>;

class DatabaseClient;

// The writes of one batch, run together in one write transaction. Table and column names are
// checked against the database's own tables before anything runs; values are always bound.
class Batch {
public:
    void insert(const QString& table, const RowValues& values);
    void insertOrReplace(const QString& table, const RowValues& values);
    void insertOrIgnore(const QString& table, const RowValues& values);
    // UPDATE table SET <values> WHERE <where>; `where` refers to columns, its values are `whereArgs`.
    void update(const QString& table, const RowValues& values, const QString& where, const QVariantList& whereArgs);
    void deleteWhere(const QString& table, const QString& where, const QVariantList& whereArgs);
    void customStatement(const QString& sql, const QVariantList& args = {});
    bool isEmpty() const { return statements_.empty(); }

private:
    friend class DatabaseClient;
    explicit Batch(DatabaseClient& client) : client_(client) {}
    void insertWith(const char* verb, const QString& table, const RowValues& values);
    struct Statement {
        QString sql;
        QVariantList args;
    };
    DatabaseClient& client_;
    std::vector<Statement> statements_;
};

class WatchSubscription {
public:
    WatchSubscription() = default;
    WatchSubscription(QPointer<DatabaseClient> client, quint64 id) : client_(std::move(client)), id_(id) {}
    WatchSubscription(WatchSubscription&& o) noexcept : client_(std::move(o.client_)), id_(o.id_) { o.id_ = 0; }
    WatchSubscription& operator=(WatchSubscription&& o) noexcept;
    WatchSubscription(const WatchSubscription&) = delete;
    WatchSubscription& operator=(const WatchSubscription&) = delete;
    ~WatchSubscription() { cancel(); }
    void cancel();
    bool isActive() const { return id_ != 0 && client_; }

private:
    QPointer<DatabaseClient> client_;
    quint64 id_ = 0;
};

struct OrmMigration {
    int schemaVersion = 1;
    // The on-create step: CREATE TABLE IF NOT EXISTS texts in table-list order.
    std::vector<QString> createStatements;
};

class DatabaseClient : public QObject {
    Q_OBJECT
public:
    using ResultCallback = std::function<void(const QueryResult&)>;
    using ErrorCallback = std::function<void(const QString& error)>;
    // Runs on a worker with the query's rows: pure, it touches no widget and no state object.
    template <typename T>
    using Mapper = std::function<T(const QueryResult&)>;
    static constexpr int kWatchThrottleMs = 30;
    // Worker threads for watched queries; the reader connections are one more, so that a read
    // made on the UI thread finds a free one while both workers run.
    static constexpr int kWorkerCount = 2;
    // Once no watched query has answered for this long, the memory the reads freed goes back to
    // the system (core::returnFreedMemory, beside the window).
    static constexpr int kReturnFreedMemoryAfterMs = 500;

    // Logs "Instance is initialized." on "DatabaseClient". Nothing runs until the first statement.
    DatabaseClient(std::shared_ptr<SyncDatabase> database, OrmMigration migration, QObject* parent = nullptr);
    ~DatabaseClient() override;

    SyncDatabase& syncDatabase() const { return *database_; }

    // Opens on first use; a failed opening fails every later call with the same error.
    void ensureOpen();

    QueryResult select(const QString& sql, const QVariantList& params = {});
    // The first row, or nothing when the statement yields none.
    std::optional<QVariantList> getFirstOrNull(const QString& sql, const QVariantList& params = {});
    // One write statement in its own transaction; answers the changed row count.
    qint64 customStatement(const QString& sql, const QVariantList& params = {});
    // Builds the batch with `build`, then runs it in one write transaction.
    void batch(const std::function<void(Batch&)>& build);
    // Runs `fn` in one write transaction (reads inside see its own writes).
    void transaction(const std::function<void(WriteContext&)>& fn);

    // Runs the query at once (asynchronously) and again after each change of a table it reads.
    [[nodiscard]] WatchSubscription watch(const QString& sql, const QVariantList& params, ResultCallback onResult,
                                          ErrorCallback onError = {});
    // The same with the tables named by the caller.
    [[nodiscard]] WatchSubscription watchTables(const QString& sql, const QVariantList& params,
                                                const QSet<QString>& tables, ResultCallback onResult,
                                                ErrorCallback onError = {});
    // The same, but a commit that touched none of `rerunTables` (a subset of `tables`) answers the
    // last result again without running the query: for a count that those tables cannot change.
    [[nodiscard]] WatchSubscription watchTables(const QString& sql, const QVariantList& params,
                                                const QSet<QString>& tables, const QSet<QString>& rerunTables,
                                                ResultCallback onResult, ErrorCallback onError = {});

    // The same, with a mapping step that runs on the worker; `onData` gets its value on the client's thread.
    // A mapping that throws reports to `onError` like a failed query.
    template <typename T>
    [[nodiscard]] WatchSubscription watchMapped(const QString& sql, const QVariantList& params,
                                                const QSet<QString>& tables, Mapper<T> map,
                                                std::function<void(const T&)> onData, ErrorCallback onError = {}) {
        return watchMapped<T>(sql, params, tables, tables, std::move(map), std::move(onData), std::move(onError));
    }
    template <typename T>
    [[nodiscard]] WatchSubscription watchMapped(const QString& sql, const QVariantList& params,
                                                const QSet<QString>& tables, const QSet<QString>& rerunTables,
                                                Mapper<T> map, std::function<void(const T&)> onData,
                                                ErrorCallback onError = {}) {
        return startWatch(sql, params, tables, rerunTables, false, erase<T>(std::move(map)),
                          deliverer<T>(std::move(onData)), {}, std::move(onError));
    }
    // One read on a worker, delivered once on the client's thread; a subscription destroyed first drops it.
    template <typename T>
    [[nodiscard]] WatchSubscription readMapped(const QString& sql, const QVariantList& params, Mapper<T> map,
                                               std::function<void(const T&)> onData, ErrorCallback onError = {}) {
        return startWatch(sql, params, {}, {}, true, erase<T>(std::move(map)), deliverer<T>(std::move(onData)), {},
                          std::move(onError));
    }

    // Waits until no watched query runs or is queued for a worker (tests, and the benchmarks' baselines).
    // Runs no events: a result already computed is delivered later, by the event loop.
    void waitForWorkers();

    // Hands table changes to the watches, as the table-update notifications do.
    void notifyTablesChanged(const QSet<QString>& tables);

    // The columns of a table or view of the database (empty for an unknown name).
    QStringList tableColumns(const QString& table);

private:
    friend class WatchSubscription;
    friend class Batch;
    // The INSERT text of `verb` into `table` with the columns of `values`; fails with a StateError
    // for an unknown table or column, or no column.
    QString insertSql(const char* verb, const QString& table, const RowValues& values);
    struct Watch;
    // A mapped value with its type erased, made on the worker and handed to the subscriber on the client's thread.
    using Value = std::shared_ptr<const void>;
    using ErasedMapper = std::function<Value(const QueryResult&)>;
    using Deliverer = std::function<void(const Value&)>;
    template <typename T>
    static ErasedMapper erase(Mapper<T> map) {
        return [map = std::move(map)](const QueryResult& result) -> Value {
            return std::make_shared<const T>(map(result));
        };
    }
    template <typename T>
    static Deliverer deliverer(std::function<void(const T&)> onData) {
        return [onData = std::move(onData)](const Value& value) {
            if (onData) onData(*static_cast<const T*>(value.get()));
        };
    }
    WatchSubscription startWatch(const QString& sql, const QVariantList& params, const QSet<QString>& tables,
                                 const QSet<QString>& rerunTables, bool once, ErasedMapper map, Deliverer deliver,
                                 ResultCallback onResult, ErrorCallback onError);
    void cancelWatch(quint64 id);
    void schedule(const std::shared_ptr<Watch>& watch);
    void run(const std::shared_ptr<Watch>& watch);
    void finish(quint64 id, quint64 run, Value value, std::optional<QueryResult> rows, QString error);
    void deliver(const std::shared_ptr<Watch>& watch, const Value& value);
    void openNow();

    std::shared_ptr<SyncDatabase> database_;
    OrmMigration migration_;
    ListenerHandle tableListener_;

    std::mutex openMutex_;
    bool open_ = false;
    std::exception_ptr openError_;

    std::mutex columnsMutex_;
    QHash<QString, QStringList> columns_;
    // INSERT texts by verb, table and column list, each checked and built once (a save writes the
    // same few shapes row after row).
    QHash<QString, QString> insertSql_;

    quint64 nextWatchId_ = 1;
    std::map<quint64, std::shared_ptr<Watch>> watches_;
    QTimer quietTimer_;
    // Last member: destroyed (waiting for its running queries) before anything they use.
    QThreadPool workers_;
};

}  // namespace database::engine
