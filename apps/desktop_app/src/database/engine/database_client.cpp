#include "database/engine/database_client.h"

#include <atomic>
#include <optional>
#include <utility>

#include "core/foundation/freed_memory.h"
#include "core/foundation/logger.h"
#include "core/foundation/release_beside.h"

#include <QElapsedTimer>
#include <QTimer>

namespace database::engine {

namespace {

constexpr qsizetype kInsertSqlLimit = 1024;

core::Logger& clientLogger() { return core::Logger::get(QStringLiteral("DatabaseClient")); }

QString describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::AppException& e) {
        return e.text();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace

// ---- batch ----

void Batch::insertWith(const char* verb, const QString& table, const RowValues& values) {
    QString sql = client_.insertSql(verb, table, values);
    QVariantList args;
    args.reserve(qsizetype(values.size()));
    for (const auto& [column, value] : values) args << value;
    statements_.push_back({std::move(sql), std::move(args)});
}

void Batch::insert(const QString& table, const RowValues& values) { insertWith("INSERT", table, values); }
// An upsert that replaces the whole row: with recursive triggers on, SQLite's own REPLACE would
// fire the delete trigger too and queue a DELETE before the PUT.
void Batch::insertOrReplace(const QString& table, const RowValues& values) {
    insertWith("INSERT", table, values);
    QStringList sets;
    for (const QString& column : client_.tableColumns(table))
        if (column != QLatin1String("id"))
            sets << quoteIdentifier(column) + QStringLiteral(" = excluded.") + quoteIdentifier(column);
    statements_.back().sql +=
        sets.isEmpty() ? QStringLiteral(" ON CONFLICT (\"id\") DO NOTHING")
                       : QStringLiteral(" ON CONFLICT (\"id\") DO UPDATE SET ") + sets.join(QStringLiteral(", "));
}
void Batch::insertOrIgnore(const QString& table, const RowValues& values) {
    insertWith("INSERT OR IGNORE", table, values);
}

void Batch::update(const QString& table, const RowValues& values, const QString& where, const QVariantList& whereArgs) {
    const QStringList known = client_.tableColumns(table);
    if (known.isEmpty()) throw core::StateError(QStringLiteral("Unknown table: ") + table);
    if (values.empty()) throw core::StateError(QStringLiteral("An update needs at least one column."));
    QStringList sets;
    QVariantList args;
    for (const auto& [column, value] : values) {
        if (!known.contains(column)) throw core::StateError(QStringLiteral("Unknown column: ") + table + "." + column);
        sets << quoteIdentifier(column) + QStringLiteral(" = ?");
        args << value;
    }
    args << whereArgs;
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(quoteIdentifier(table), sets.join(QStringLiteral(", ")));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    statements_.push_back({sql, args});
}

void Batch::deleteWhere(const QString& table, const QString& where, const QVariantList& whereArgs) {
    if (client_.tableColumns(table).isEmpty()) throw core::StateError(QStringLiteral("Unknown table: ") + table);
    QString sql = QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(table));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    statements_.push_back({sql, whereArgs});
}

void Batch::customStatement(const QString& sql, const QVariantList& args) { statements_.push_back({sql, args}); }

// ---- subscriptions ----

WatchSubscription& WatchSubscription::operator=(WatchSubscription&& o) noexcept {
    if (this != &o) {
        cancel();
        client_ = std::move(o.client_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void WatchSubscription::cancel() {
    // Cleared first: ending a watch may destroy callbacks that hold this very subscription.
    const quint64 id = std::exchange(id_, 0);
    if (id != 0 && client_) client_->cancelWatch(id);
}

struct DatabaseClient::Watch {
    quint64 id = 0;
    QString sql;
    QVariantList params;
    QSet<QString> tables;
    QSet<QString> rerunTables;
    bool once = false;  // a single read: gone after its delivery
    // Set by a change of a table in `rerunTables`; the first run always runs.
    bool rerunDue = true;
    // The last delivered value, answered again when a commit touched none of `rerunTables`.
    Value lastValue;
    ErasedMapper map;  // empty: the subscriber takes the rows themselves
    Deliverer deliverValue;
    ResultCallback onResult;
    ErrorCallback onError;
    QTimer* timer = nullptr;
    QElapsedTimer sinceRun;
    bool cancelled = false;
    // The same for a worker: a run still queued when its watch is cancelled reads nothing.
    std::shared_ptr<std::atomic<bool>> givenUp = std::make_shared<std::atomic<bool>>(false);
    quint64 running = 0;   // the run in flight on a worker (0: none)
    quint64 runs = 0;      // runs started so far
    bool changedMeanwhile = false;  // a table changed while a run was in flight: run once more after it
};

// ---- the client ----

DatabaseClient::DatabaseClient(std::shared_ptr<SyncDatabase> database, OrmMigration migration, QObject* parent)
    : QObject(parent),
      database_(std::move(database)),
      migration_(std::move(migration)) {
    QPointer<DatabaseClient> self(this);
    tableListener_ = database_->addTableListener([self](const QSet<QString>& tables) {
        if (!self) return;
        // To the client's own thread; a direct call when the commit ran there.
        QMetaObject::invokeMethod(
            self.data(),
            [self, tables] {
                if (self) self->notifyTablesChanged(tables);
            },
            Qt::AutoConnection);
    });
    workers_.setMaxThreadCount(kWorkerCount);
    quietTimer_.setSingleShot(true);
    quietTimer_.setInterval(kReturnFreedMemoryAfterMs);
    connect(&quietTimer_, &QTimer::timeout, this, [] { QThreadPool::globalInstance()->start(&core::returnFreedMemory); });
    // An idle worker thread goes after a minute; a busy counter keeps them.
    workers_.setExpiryTimeout(60000);
    clientLogger().info(QStringLiteral("Instance is initialized."));
}

DatabaseClient::~DatabaseClient() {
    tableListener_.cancel();
    // Queued runs go; running ones end before the watches they answer are dropped.
    workers_.clear();
    workers_.waitForDone();
    // The watches' callbacks may cancel subscriptions while they are destroyed: they find the map empty.
    auto watches = std::move(watches_);
    watches_.clear();
    for (auto& [id, w] : watches) w->cancelled = true;
    watches.clear();
}

void DatabaseClient::ensureOpen() {
    std::lock_guard lock(openMutex_);
    if (openError_) std::rethrow_exception(openError_);
    if (open_) return;
    try {
        openNow();
        open_ = true;
    } catch (...) {
        openError_ = std::current_exception();
        clientLogger().severe(QStringLiteral("Opening the database failed."), describe(openError_));
        throw;
    }
}

void DatabaseClient::openNow() {
    database_->getAll(QStringLiteral("SELECT 1"));
    qint64 stored = 0;
    database_->writeTransaction([&](WriteContext& ctx) {
        stored = ctx.query(QStringLiteral("PRAGMA user_version;")).rows.at(0).at(0).toLongLong();
        if (stored == 0) {
            for (const QString& statement : migration_.createStatements) ctx.connection().exec(statement);
        }
        // Any other stored version: the upgrade step has nothing to do.
        if (stored > migration_.schemaVersion) {
            clientLogger().warning(QStringLiteral("The database has schema version %1, newer than %2; it is kept.")
                                       .arg(stored)
                                       .arg(migration_.schemaVersion));
        }
    });
    database_->executeOutsideTransaction(QStringLiteral("PRAGMA foreign_keys = ON;"));
    // The stored version belongs to this client alone; it only ever moves up.
    if (stored < migration_.schemaVersion) {
        database_->writeTransaction([&](WriteContext& ctx) {
            ctx.connection().exec(QStringLiteral("PRAGMA user_version = %1;").arg(migration_.schemaVersion));
        });
    }
    std::lock_guard lock(columnsMutex_);
    columns_.clear();
    insertSql_.clear();
}

QStringList DatabaseClient::tableColumns(const QString& table) {
    {
        std::lock_guard lock(columnsMutex_);
        auto it = columns_.constFind(table);
        if (it != columns_.constEnd()) return *it;
    }
    QStringList names;
    for (const QVariantList& row :
         database_->getAll(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}).rows) {
        names << row.at(0).toString();
    }
    if (!names.isEmpty()) {
        std::lock_guard lock(columnsMutex_);
        columns_.insert(table, names);
    }
    return names;
}

QString DatabaseClient::insertSql(const char* verb, const QString& table, const RowValues& values) {
    // Each name after its length, so that no two lists give the same key.
    QString key = QLatin1String(verb) + QString::number(table.size()) + QLatin1Char(':') + table;
    for (const auto& [column, value] : values) key += QString::number(column.size()) + QLatin1Char(':') + column;
    {
        std::lock_guard lock(columnsMutex_);
        auto it = insertSql_.constFind(key);
        if (it != insertSql_.constEnd()) return *it;
    }
    const QStringList known = tableColumns(table);
    if (known.isEmpty()) throw core::StateError(QStringLiteral("Unknown table: ") + table);
    QStringList names;
    QStringList marks;
    for (const auto& [column, value] : values) {
        if (!known.contains(column)) throw core::StateError(QStringLiteral("Unknown column: ") + table + "." + column);
        names << quoteIdentifier(column);
        marks << QStringLiteral("?");
    }
    if (names.isEmpty()) throw core::StateError(QStringLiteral("An insert needs at least one column."));
    const QString sql = QStringLiteral("%1 INTO %2 (%3) VALUES (%4)")
                            .arg(QString::fromLatin1(verb), quoteIdentifier(table), names.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    std::lock_guard lock(columnsMutex_);
    if (insertSql_.size() >= kInsertSqlLimit) insertSql_.clear();
    insertSql_.insert(key, sql);
    return sql;
}

QueryResult DatabaseClient::select(const QString& sql, const QVariantList& params) {
    ensureOpen();
    return database_->getAll(sql, params);
}

std::optional<QVariantList> DatabaseClient::getFirstOrNull(const QString& sql, const QVariantList& params) {
    ensureOpen();
    return database_->getOptional(sql, params);
}

qint64 DatabaseClient::customStatement(const QString& sql, const QVariantList& params) {
    ensureOpen();
    return database_->execute(sql, params);
}

void DatabaseClient::batch(const std::function<void(Batch&)>& build) {
    ensureOpen();
    Batch batch(*this);
    build(batch);
    if (batch.isEmpty()) return;
    database_->writeTransaction([&](WriteContext& ctx) {
        for (const Batch::Statement& s : batch.statements_) ctx.execute(s.sql, s.args);
    });
}

void DatabaseClient::transaction(const std::function<void(WriteContext&)>& fn) {
    ensureOpen();
    database_->writeTransaction(fn);
}

WatchSubscription DatabaseClient::watch(const QString& sql, const QVariantList& params, ResultCallback onResult,
                                        ErrorCallback onError) {
    ensureOpen();
    return watchTables(sql, params, database_->tablesRead(sql), std::move(onResult), std::move(onError));
}

WatchSubscription DatabaseClient::watchTables(const QString& sql, const QVariantList& params,
                                              const QSet<QString>& tables, ResultCallback onResult,
                                              ErrorCallback onError) {
    return watchTables(sql, params, tables, tables, std::move(onResult), std::move(onError));
}

WatchSubscription DatabaseClient::watchTables(const QString& sql, const QVariantList& params,
                                              const QSet<QString>& tables, const QSet<QString>& rerunTables,
                                              ResultCallback onResult, ErrorCallback onError) {
    return startWatch(sql, params, tables, rerunTables, false, {}, {}, std::move(onResult), std::move(onError));
}

WatchSubscription DatabaseClient::startWatch(const QString& sql, const QVariantList& params,
                                             const QSet<QString>& tables, const QSet<QString>& rerunTables, bool once,
                                             ErasedMapper map, Deliverer deliver, ResultCallback onResult,
                                             ErrorCallback onError) {
    auto w = std::make_shared<Watch>();
    w->id = nextWatchId_++;
    w->sql = sql;
    w->params = params;
    w->tables = tables;
    w->rerunTables = rerunTables;
    w->once = once;
    w->map = std::move(map);
    w->deliverValue = std::move(deliver);
    w->onResult = std::move(onResult);
    w->onError = std::move(onError);
    w->timer = new QTimer(this);
    w->timer->setSingleShot(true);
    std::weak_ptr<Watch> weak = w;
    connect(w->timer, &QTimer::timeout, this, [this, weak] {
        if (auto watch = weak.lock()) run(watch);
    });
    watches_.emplace(w->id, w);
    w->timer->start(0);
    return WatchSubscription(QPointer<DatabaseClient>(this), w->id);
}

void DatabaseClient::cancelWatch(quint64 id) {
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    // Out of the map before its callbacks go: destroying them may end other subscriptions.
    std::shared_ptr<Watch> watch = std::move(it->second);
    watches_.erase(it);
    watch->cancelled = true;
    watch->givenUp->store(true);
    watch->timer->stop();
    watch->timer->deleteLater();
}

void DatabaseClient::notifyTablesChanged(const QSet<QString>& tables) {
    for (auto& [id, w] : watches_) {
        if (w->once || !w->tables.intersects(tables)) continue;
        if (w->rerunTables.intersects(tables)) w->rerunDue = true;
        if (w->running != 0) {
            w->changedMeanwhile = true;  // its run may have read the rows before this commit
            continue;
        }
        schedule(w);
    }
}

void DatabaseClient::schedule(const std::shared_ptr<Watch>& w) {
    if (w->cancelled || w->running != 0 || w->timer->isActive()) return;  // already due: the burst joins that run
    qint64 delay = 0;
    if (w->sinceRun.isValid()) delay = std::max<qint64>(0, kWatchThrottleMs - w->sinceRun.elapsed());
    w->timer->start(int(delay));
}

void DatabaseClient::waitForWorkers() { workers_.waitForDone(); }

void DatabaseClient::run(const std::shared_ptr<Watch>& w) {
    if (w->cancelled || w->running != 0) return;
    w->sinceRun.restart();
    if (!w->rerunDue && w->lastValue) {
        deliver(w, w->lastValue);
        return;
    }
    w->changedMeanwhile = false;
    // Cleared as the run starts, not as it answers: a commit to a rerun table during the run
    // keeps it due, or the next turn would repeat this run's older answer.
    w->rerunDue = false;
    w->running = ++w->runs;
    // The worker gets copies of what it needs and posts its answer back by id: a watch cancelled
    // meanwhile is no longer found, so nothing is delivered.
    const bool keepRows = !w->map;
    workers_.start([this, db = database_, id = w->id, run = w->running, sql = w->sql, params = w->params, map = w->map,
                    keepRows, givenUp = w->givenUp] {
        if (givenUp->load()) return;  // nothing would be delivered
        Value value;
        std::optional<QueryResult> rows;
        QString error;
        try {
            ensureOpen();
            QueryResult result = db->getAll(sql, params);
            if (keepRows)
                rows = std::move(result);
            else
                value = map(result);
        } catch (...) {
            error = describe(std::current_exception());
            if (error.isEmpty()) error = QStringLiteral("unknown error");
        }
        QMetaObject::invokeMethod(
            this,
            [this, id, run, value = std::move(value), rows = std::move(rows), error = std::move(error)]() mutable {
                finish(id, run, std::move(value), std::move(rows), std::move(error));
            },
            Qt::QueuedConnection);
    });
}

void DatabaseClient::finish(quint64 id, quint64 run, Value value, std::optional<QueryResult> rows, QString error) {
    auto it = watches_.find(id);
    if (it == watches_.end()) return;  // cancelled while its query ran
    std::shared_ptr<Watch> w = it->second;
    if (w->running != run) return;  // superseded
    w->running = 0;
    quietTimer_.start();
    if (!error.isEmpty()) {
        if (w->onError)
            w->onError(error);
        else
            clientLogger().severe(QStringLiteral("A watched query failed."), error);
        w->rerunDue = true;
    } else {
        if (rows) value = std::make_shared<const QueryResult>(std::move(*rows));
        if (w->rerunTables != w->tables) w->lastValue = value;
        deliver(w, value);
        // A mapped value the subscriber did not keep is freed beside the window.
        if (value && value.use_count() == 1) core::releaseBeside(std::move(value));
    }
    if (w->cancelled) return;
    if (w->once) {
        cancelWatch(id);
        return;
    }
    if (w->changedMeanwhile) schedule(w);
}

void DatabaseClient::deliver(const std::shared_ptr<Watch>& w, const Value& value) {
    if (w->cancelled) return;
    if (w->onResult)
        w->onResult(*static_cast<const QueryResult*>(value.get()));
    else if (w->deliverValue)
        w->deliverValue(value);
}

}  // namespace database::engine
