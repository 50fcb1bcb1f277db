#pragma once
// DatabaseClient: the database every repository uses, over the sync engine's connections.
// It opens itself on its first statement (create the ORM tables on a new file, store version 1;
// a higher stored version is kept, never lowered), runs batches (one batch = one write transaction = one upload
// transaction; on any failure nothing is written) and watch queries (re-run after a commit that touched a table they
// read, at most once per 30 ms, delivered on the thread that owns the client: the UI thread). Destroying a watch's
// subscription cancels it.
#include "database/engine/sync_database.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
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
    static constexpr int kWatchThrottleMs = 30;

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

    // Hands table changes to the watches, as the table-update notifications do.
    void notifyTablesChanged(const QSet<QString>& tables);

    // The columns of a table or view of the database (empty for an unknown name).
    QStringList tableColumns(const QString& table);

private:
    friend class WatchSubscription;
    struct Watch;
    void cancelWatch(quint64 id);
    void schedule(const std::shared_ptr<Watch>& watch);
    void run(const std::shared_ptr<Watch>& watch);
    void openNow();

    std::shared_ptr<SyncDatabase> database_;
    OrmMigration migration_;
    ListenerHandle tableListener_;

    std::mutex openMutex_;
    bool open_ = false;
    std::exception_ptr openError_;

    std::mutex columnsMutex_;
    QHash<QString, QStringList> columns_;

    quint64 nextWatchId_ = 1;
    std::map<quint64, std::shared_ptr<Watch>> watches_;
};

}  // namespace database::engine
