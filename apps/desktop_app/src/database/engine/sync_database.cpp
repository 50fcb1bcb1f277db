#include "database/engine/sync_database.h"

#include "core/foundation/app_log.h"
#include "core/foundation/errors.h"
#include "core/foundation/logger.h"
#include "database/engine/deferred_search_index.h"
#include "database/engine/derived_tables.h"
#include "database/engine/queue_figures.h"
#include "database/engine/powersync_extension.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>

namespace database::engine {

namespace {

const QString kCipherCheckFailure =
    QStringLiteral("SQLCipher was not initialized correctly. 'PRAGMA cipher_version' returned no rows.");

// The extension's bookkeeping tables are not the program's business; its queue is.
// ps_kv is told too: the gate that holds downloads until a write checkpoint lives there.
bool isInternalTable(const char* name) {
    return (std::strncmp(name, "ps_", 3) == 0 && std::strcmp(name, "ps_crud") != 0 &&
            std::strcmp(name, "ps_kv") != 0) ||
           std::strcmp(name, "sqlite_sequence") == 0;
}

void updateHook(void* data, int, const char*, const char* table, sqlite3_int64) {
    if (isInternalTable(table)) return;
    auto* tracking = static_cast<ChangeTracking*>(data);
    if (tracking->lastTable != table) {
        tracking->lastTable = table;
        tracking->tables.insert(QString::fromUtf8(table));
    }
    if (std::strcmp(table, "ps_crud") != 0 && std::strcmp(table, kRefusedChangesTable) != 0 &&
        std::strcmp(table, "ps_kv") != 0)
        ++tracking->rows;
}

thread_local SyncDatabase* t_writingDatabase = nullptr;
thread_local WriteContext* t_writeContext = nullptr;

QVariant jsonToColumnValue(const QJsonValue& value, ColumnType type) {
    switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            return {};
        case QJsonValue::Bool:
            return QVariant(qint64(value.toBool() ? 1 : 0));
        case QJsonValue::Double: {
            const double d = value.toDouble();
            if (type != ColumnType::Real && d == double(qint64(d))) return QVariant(qint64(d));
            return QVariant(d);
        }
        case QJsonValue::String:
            return QVariant(value.toString());
        case QJsonValue::Array:
            return QVariant(QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)));
        case QJsonValue::Object:
            return QVariant(QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)));
    }
    return {};
}

bool tableExists(Connection& c, const QString& name, const char* type = "table") {
    return !c.query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = ? AND name = ?"),
                    {QString::fromLatin1(type), name})
                .isEmpty();
}

// A file of the earlier layout: every table T kept as "ps_data__T" (local-only:
// "ps_data_local__T") behind a view T, the queue in "ps_crud" and the transaction counter in a
// "ps_tx" with a "current_tx" column. Its tables become the typed tables (the layout of their
// columns is the same), the queue and client id are set aside for after the extension's set-up,
// and the synced rows without unsent changes are removed: the extension holds no bucket for them
// yet, so only a fresh download (after the queue is uploaded) can bring back the server's rows.
bool moveEarlierLayout(Connection& w, const EngineSchema& schema) {
    // The extension keeps a "ps_tx" too, but always beside its "ps_migration".
    if (!tableExists(w, QStringLiteral("ps_tx")) || tableExists(w, QStringLiteral("ps_migration"))) return false;
    w.exec(
        QStringLiteral("ALTER TABLE ps_crud RENAME TO ps_carried_crud; ALTER TABLE ps_kv RENAME TO ps_carried_kv; "
                       "DROP TABLE ps_tx;"));
    for (const EngineTable& table : schema) {
        const QString old =
            (table.localOnly ? QStringLiteral("ps_data_local__") : QStringLiteral("ps_data__")) + table.name;
        w.exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoteIdentifier(table.name)));
        if (!tableExists(w, old)) continue;
        for (const EngineIndex& index : table.indexes)
            w.exec(QStringLiteral("DROP INDEX IF EXISTS %1")
                       .arg(quoteIdentifier(old + QStringLiteral("__") + index.name)));
        w.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdentifier(old), quoteIdentifier(table.name)));
        // Rows with unsent changes stay, so the user keeps seeing them until the upload and the
        // download bring them back as the server's.
        if (!table.localOnly)
            w.query(QStringLiteral(
                        "DELETE FROM %1 WHERE \"id\" NOT IN (SELECT json_extract(data, '$.id') FROM ps_carried_crud "
                        "WHERE json_extract(data, '$.type') = ?)")
                        .arg(quoteIdentifier(table.name)),
                    {table.name});
    }
    return true;
}

// The schema's indexes ("<table>__<name>") whose key changed since the file was made, or that the
// schema no longer has: dropped, so that the schema's statements make them as they are now.
void dropChangedIndexes(Connection& w, const EngineSchema& schema) {
    QHash<QString, QString> wanted;
    for (const EngineTable& table : schema)
        for (const EngineIndex& index : table.indexes)
            wanted.insert(table.name + QStringLiteral("__") + index.name, index.columns.join(QLatin1Char(',')));
    QSet<QString> tables;
    for (const EngineTable& table : schema) tables.insert(table.name);
    const QueryResult existing = w.query(
        QStringLiteral("SELECT tbl_name, name, group_concat(col, ',') FROM (SELECT m.tbl_name, m.name, i.name AS col "
                       "FROM sqlite_master m, pragma_index_info(m.name) i WHERE m.type = 'index' AND m.sql IS NOT NULL "
                       "ORDER BY m.name, i.seqno) GROUP BY name"));
    for (const QVariantList& row : existing.rows) {
        const QString table = row.at(0).toString();
        const QString name = row.at(1).toString();
        if (!tables.contains(table) || !name.startsWith(table + QStringLiteral("__"))) continue;
        const auto it = wanted.constFind(name);
        if (it != wanted.constEnd() && *it == row.at(2).toString()) continue;
        w.exec(QStringLiteral("DROP INDEX %1").arg(quoteIdentifier(name)));
    }
}

void carryQueueOver(Connection& w) {
    w.exec(QStringLiteral(
        "INSERT INTO ps_crud (id, tx_id, data) SELECT id, tx_id, data FROM ps_carried_crud ORDER BY id;"
        "UPDATE ps_tx SET next_tx = MAX(next_tx, (SELECT COALESCE(MAX(tx_id), 0) + 1 FROM ps_carried_crud)) WHERE id = "
        "1;"
        "UPDATE ps_kv SET value = (SELECT value FROM ps_carried_kv WHERE key = 'client_id') "
        "  WHERE key = 'client_id' AND EXISTS (SELECT 1 FROM ps_carried_kv WHERE key = 'client_id');"
        // Downloads wait for the queue, as after any local write.
        "INSERT OR REPLACE INTO ps_kv (key, value) SELECT 'target_checkpoint_request_id', 9223372036854775807 "
        "  WHERE EXISTS (SELECT 1 FROM ps_carried_crud);"
        "DROP TABLE ps_carried_crud; DROP TABLE ps_carried_kv;"));
}

// The local table of refused uploads: whole transactions with the server's answer, kept until
// the user retries or discards them. Not synced and without upload triggers.
const char* const kRefusedChangesSql =
    "CREATE TABLE IF NOT EXISTS refused_changes (id INTEGER PRIMARY KEY AUTOINCREMENT, tx_id INTEGER NOT NULL, "
    "refused_at INTEGER NOT NULL, status_code INTEGER NOT NULL, message TEXT NOT NULL, entries TEXT NOT NULL)";

constexpr int kCheckpointPages = 1000;
constexpr int kWriterLogCeilingPages = 4000;
constexpr int kRemovalCheckpointPages = 16'000;

// A row while a removal runs with the derived tables' triggers off (their figures are made again
// when it ends, or on the next open if it never does).
const char* const kFiguresSetAsideSql =
    "CREATE TABLE IF NOT EXISTS figures_set_aside (since INTEGER NOT NULL)";

// A write connection's change and log hooks, which point into its owner, taken off before it goes.
void removeHooks(Connection& c) {
    sqlite3_update_hook(c.handle(), nullptr, nullptr);
    sqlite3_wal_hook(c.handle(), nullptr, nullptr);
}

CrudEntry crudEntryFromJson(qint64 clientId, qint64 transactionId, const QJsonObject& data) {
    CrudEntry entry;
    entry.clientId = clientId;
    entry.transactionId = transactionId;
    entry.op = data.value(QStringLiteral("op")).toString();
    entry.table = data.value(QStringLiteral("type")).toString();
    entry.id = data.value(QStringLiteral("id")).toString();
    if (data.contains(QStringLiteral("data"))) entry.opData = data.value(QStringLiteral("data")).toObject();
    if (data.contains(QStringLiteral("old"))) entry.oldData = data.value(QStringLiteral("old")).toObject();
    return entry;
}

CrudEntry crudEntryFromText(qint64 clientId, qint64 transactionId, const QString& text) {
    return crudEntryFromJson(clientId, transactionId, QJsonDocument::fromJson(text.toUtf8()).object());
}

}  // namespace

LocalWritesClosedException::LocalWritesClosedException()
    : AppException(QStringLiteral(
          "The business is being switched, so this change was not saved. Save it again once the business has opened.")) {}

SyncDatabase::SyncDatabase(QString path, EngineSchema schema)
    : path_(std::move(path)),
      schema_(std::move(schema)),
      rawSchema_(rawSchemaJson(schema_)) {}

SyncDatabase::~SyncDatabase() {
    stopCheckpoints();
    for (std::thread& opener : readerOpeners_) opener.join();
    if (writer_.connection) removeHooks(*writer_.connection);
}

int SyncDatabase::writerWalHook(void* data, sqlite3*, const char*, int pages) {
    static_cast<SyncDatabase*>(data)->writerWalPages_ = pages;
    return SQLITE_OK;
}

void SyncDatabase::foldLogBeside(int pages) {
    if (pages < kCheckpointPages) return;
    std::unique_lock lock(checkpointMutex_);
    if (checkpointerFailed_ || checkpointsStopping_) return;
    checkpointDue_ = true;
    if (!checkpointer_.joinable()) checkpointer_ = std::thread([this] { runCheckpoints(); });
    checkpointWanted_.notify_one();
    if (pages < kWriterLogCeilingPages) return;
    // The worker is behind: this thread waits for a run that starts after its commit.
    const int folded = checkpointsBeside_ + (checkpointBusy_ ? 2 : 1);
    checkpointsIdle_.wait(lock, [&] { return checkpointsBeside_ >= folded || checkpointerFailed_ || checkpointsStopping_; });
}

bool SyncDatabase::checkpointerFailed() {
    std::lock_guard lock(checkpointMutex_);
    return checkpointerFailed_;
}

void SyncDatabase::runCheckpoints() {
    std::unique_ptr<Connection> connection;
    std::unique_lock lock(checkpointMutex_);
    for (;;) {
        checkpointWanted_.wait(lock, [this] { return checkpointDue_ || checkpointsStopping_; });
        if (checkpointsStopping_) break;
        checkpointDue_ = false;
        checkpointBusy_ = true;
        lock.unlock();
        if (!connection) {
            try {
                // Its key derived here, not on a writer's thread; it only checkpoints.
                connection = Connection::open(path_, key_, ConnectionRole::Writer);
            } catch (...) {
                core::Logger::get(QStringLiteral("PowersyncClient"))
                    .severe(QStringLiteral("The checkpoint connection could not be opened."),
                            core::describeException(std::current_exception()).text);
                lock.lock();
                checkpointerFailed_ = true;
                checkpointBusy_ = false;
                checkpointsIdle_.notify_all();
                break;
            }
        }
        {
            std::lock_guard running(checkpointRunning_);
            sqlite3_wal_checkpoint_v2(connection->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        lock.lock();
        ++checkpointsBeside_;
        checkpointBusy_ = false;
        checkpointsIdle_.notify_all();
    }
    lock.unlock();
    connection.reset();
}

void SyncDatabase::stopCheckpoints() {
    {
        std::lock_guard lock(checkpointMutex_);
        checkpointsStopping_ = true;
    }
    checkpointWanted_.notify_one();
    checkpointsIdle_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
}

void SyncDatabase::waitForCheckpointsBeside() {
    std::unique_lock lock(checkpointMutex_);
    checkpointsIdle_.wait(lock, [this] {
        return checkpointsStopping_ || checkpointerFailed_ || (!checkpointDue_ && !checkpointBusy_);
    });
}

int SyncDatabase::checkpointsBeside() {
    std::lock_guard lock(checkpointMutex_);
    return checkpointsBeside_;
}

std::shared_ptr<SyncDatabase> SyncDatabase::open(const QString& path, const QString& key, EngineSchema schema,
                                                 SyncDatabaseOptions options) {
    if (key.isEmpty()) throw ArgumentError(QStringLiteral("The 'sqlCipherKey' mustn't be empty!"));
    // Every connection opened from here on has the sync engine's extension.
    ensurePowersyncExtension();
    std::shared_ptr<SyncDatabase> db(new SyncDatabase(path, std::move(schema)));
    db->key_ = key;
    db->writer_.connection = Connection::open(path, key, ConnectionRole::Writer);
    if (db->writer_.connection->query(QStringLiteral("PRAGMA cipher_version")).isEmpty()) {
        throw core::StateError(kCipherCheckFailure);
    }
    sqlite3_update_hook(db->writer_.connection->handle(), updateHook, &db->writer_.tracking);
    // Instead of SQLite's automatic checkpoint inside the commit (foldLogBeside).
    sqlite3_wal_hook(db->writer_.connection->handle(), writerWalHook, db.get());
    // Statement journals (every write that fires the upload-queue triggers keeps one) stay in
    // memory instead of an encrypted temporary file. The page cache keeps the connections' 32 MB:
    // a commit after a b-tree split walks every cached page (SQLite's page cache keeps the split's
    // temporary page number as its highest key), which in a full 128 MB cache cost a save more
    // than the pages it would have found there.
    db->writer_.connection->exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    db->installSchema();
    db->loadStatus();
    // An install that made figures afresh leaves a long log: folded beside the first reads.
    db->foldLogBeside(db->writerWalPages_);
    // Each reader derives the key again (a few hundred ms): they open meanwhile on threads of their
    // own, only now that the writer has made the file (a fresh file gets its salt on the first
    // commit). Until the first one is there, reads run on the writer.
    for (int i = 0; i < std::max(1, options.readerCount); ++i)
        db->readerOpeners_.emplace_back([raw = db.get()] { raw->openReader(); });
    return db;
}

void SyncDatabase::openReader() {
    try {
        auto reader = Connection::open(path_, key_, ConnectionRole::Reader);
        {
            std::lock_guard lock(readerMutex_);
            readers_.push_back(std::move(reader));
            freeReaders_.push_back(readers_.back().get());
        }
        readerFree_.notify_one();
    } catch (...) {
        // Reads stay on the other readers, or on the writer when none could be opened.
        core::Logger::get(QStringLiteral("PowersyncClient"))
            .severe(QStringLiteral("A read connection could not be opened."),
                    core::describeException(std::current_exception()).text);
    }
}

void SyncDatabase::dropTriggers(WriteContext& ctx, const EngineTable& table) {
    for (const char* type : {"INSERT", "UPDATE", "DELETE"})
        ctx.connection().exec(QStringLiteral("DROP TRIGGER IF EXISTS %1")
                                  .arg(quoteIdentifier(crudTriggerName(table, QString::fromLatin1(type)))));
}

void SyncDatabase::installTriggers(WriteContext& ctx, const EngineTable& table) {
    const QString json = rawTableJson(table);
    for (const char* type : {"INSERT", "UPDATE", "DELETE"}) {
        const QString kind = QString::fromLatin1(type);
        ctx.query(QStringLiteral("SELECT powersync_create_raw_table_crud_trigger(?, ?, ?)"),
                  {json, crudTriggerName(table, kind), kind});
    }
}

void SyncDatabase::installSchema() {
    Connection& w = *writer_.connection;
    w.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        const bool carried = moveEarlierLayout(w, schema_);
        w.query(QStringLiteral("SELECT powersync_init()"));
        if (carried) carryQueueOver(w);
        dropChangedIndexes(w, schema_);
        for (const QString& s : schemaStatements(schema_)) w.exec(s);
        w.exec(QString::fromLatin1(kRefusedChangesSql));
        // Search indexes made now are filled from their table's rows once.
        for (const EngineTable& table : schema_) {
            if (table.searchColumns.isEmpty()) continue;
            const bool fresh = !tableExists(w, searchTableName(table));
            const bool freshShort = !tableExists(w, shortSearchTableName(table));
            // Triggers made before the short texts' index are made again, writing it too.
            if (freshShort)
                for (const char* suffix : {"_insert", "_update", "_delete"})
                    w.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1")
                               .arg(quoteIdentifier(searchTableName(table) + QLatin1String(suffix))));
            for (const QString& s : searchIndexStatements(table)) w.exec(s);
            if (fresh) w.exec(searchIndexFillStatement(table));
            if (freshShort) w.exec(shortSearchFillStatement(table));
        }
        // Columns added to the schema since the file was made.
        for (const EngineTable& table : schema_) {
            QSet<QString> existing;
            for (const QVariantList& row :
                 w.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table.name}).rows)
                existing.insert(row.at(0).toString());
            for (const EngineColumn& c : table.columns) {
                if (existing.contains(c.name)) continue;
                w.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                           .arg(quoteIdentifier(table.name), quoteIdentifier(c.name), columnTypeSql(c.type)));
            }
        }
        // Derived tables made now (or whose definitions changed) are filled from the rows in the file.
        installDerivedTables(w, schema_);
        // A removal with the figures set aside that never ended (the process stopped).
        w.exec(QString::fromLatin1(kFiguresSetAsideSql));
        if (!w.query(QStringLiteral("SELECT 1 FROM figures_set_aside LIMIT 1")).isEmpty()) {
            remakeDerivedTables(w, schema_);
            w.exec(QStringLiteral("DELETE FROM figures_set_aside"));
        }
        // Tables kept from the upload queue, made now (or whose definitions changed) from its entries.
        installQueueFigures(w, schema_);
        // The triggers follow the columns: made again when the schema changed since the last open.
        const QString digest = QString::fromLatin1(
            QCryptographicHash::hash(rawSchema_.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
        const QString marker = QStringLiteral("ps_crud_schema_") + digest;
        WriteContext ctx(w);
        if (!tableExists(w, marker, "trigger")) {
            for (const QVariantList& row :
                 w.query(
                      QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name GLOB 'ps_crud_*'"))
                     .rows)
                w.exec(QStringLiteral("DROP TRIGGER %1").arg(quoteIdentifier(row.at(0).toString())));
            for (const EngineTable& table : schema_)
                if (!table.localOnly) installTriggers(ctx, table);
            // A trigger that never fires, named after the schema it was made for.
            w.exec(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON ps_kv WHEN 0 BEGIN SELECT 1; END")
                       .arg(quoteIdentifier(marker)));
        }
        // The raw tables' clear statements, for "powersync_clear" on this connection.
        w.query(QStringLiteral("SELECT powersync_replace_schema(?)"), {rawSchema_});
        w.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        if (!sqlite3_get_autocommit(w.handle())) sqlite3_exec(w.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        writer_.tracking.tables.clear();
        throw;
    }
    writer_.tracking = {};
}

void SyncDatabase::loadStatus() {
    SyncStatus status;
    // The extension's record of the last complete sync (microseconds since the epoch).
    const QueryResult r =
        getAll(QStringLiteral("SELECT last_synced_at FROM ps_sync_state WHERE priority = 2147483647"));
    if (!r.isEmpty() && !r.rows.front().at(0).isNull()) {
        status.hasSynced = true;
        const QVariant at = r.rows.front().at(0);
        bool numeric = false;
        const qint64 micros = at.toLongLong(&numeric);
        status.lastSyncedAt = numeric ? QDateTime::fromMSecsSinceEpoch(micros / 1000)
                                      : QDateTime::fromString(at.toString(), Qt::ISODate).toLocalTime();
    }
    std::lock_guard lock(statusMutex_);
    status_ = status;
}

const EngineTable* SyncDatabase::table(const QString& name) const {
    for (const EngineTable& t : schema_)
        if (t.name == name) return &t;
    return nullptr;
}

// ---- reads ----

Connection& SyncDatabase::acquireReader(std::unique_lock<std::mutex>& lock) {
    readerFree_.wait(lock, [this] { return !freeReaders_.empty(); });
    Connection* reader = freeReaders_.back();
    freeReaders_.pop_back();
    return *reader;
}

void SyncDatabase::releaseReader(Connection* reader) {
    // A reader left free for a second lets its page cache go: the pool hands out the reader given
    // back last, so the others serve only reads that overlap, and what their caches hold is a copy
    // of the busy reader's pages or stale after the next commit.
    constexpr auto kIdle = std::chrono::seconds(1);
    const auto now = std::chrono::steady_clock::now();
    std::vector<Connection*> idle;
    {
        std::lock_guard lock(readerMutex_);
        readerUse_[reader] = {now, false};
        for (auto it = freeReaders_.begin(); it != freeReaders_.end();) {
            ReaderUse& use = readerUse_[*it];
            if (!use.forgotten && now - use.released >= kIdle) {
                use.forgotten = true;
                idle.push_back(*it);
                it = freeReaders_.erase(it);
            } else {
                ++it;
            }
        }
        freeReaders_.push_back(reader);
    }
    if (!idle.empty()) {
        for (Connection* c : idle) sqlite3_db_release_memory(c->handle());
        std::lock_guard lock(readerMutex_);
        freeReaders_.insert(freeReaders_.begin(), idle.begin(), idle.end());
        readerFree_.notify_all();
        return;
    }
    readerFree_.notify_one();
}

template <typename Fn>
auto SyncDatabase::withReader(Fn fn) {
    // Inside a write transaction on this thread, read what it has written so far.
    if (t_writingDatabase == this && t_writeContext) return fn(t_writeContext->connection());
    Connection* reader = nullptr;
    {
        std::unique_lock lock(readerMutex_);
        if (!readers_.empty()) reader = &acquireReader(lock);
    }
    if (!reader) {
        // No reader open yet: the writer reads, between write transactions.
        std::unique_lock write(writeLock_, std::defer_lock);
        if (!write.try_lock_for(std::chrono::seconds(30)))
            throw core::StateError(QStringLiteral("Timed out waiting for the database write lock."));
        // What such a read brings into the writer's page cache (start-up scans) would stay there,
        // beside the readers' copies, until another connection commits: it goes after the read.
        struct Forget {
            sqlite3* writer;
            ~Forget() { sqlite3_db_release_memory(writer); }
        } forget{writer_.connection->handle()};
        return fn(*writer_.connection);
    }
    struct Release {
        SyncDatabase* db;
        Connection* reader;
        ~Release() { db->releaseReader(reader); }
    } release{this, reader};
    return fn(*reader);
}

int SyncDatabase::readersOpen() {
    std::lock_guard lock(readerMutex_);
    return int(readers_.size());
}

std::vector<qint64> SyncDatabase::pageCacheBytes() {
    auto used = [](Connection& c) {
        int current = 0, highwater = 0;
        sqlite3_db_status(c.handle(), SQLITE_DBSTATUS_CACHE_USED, &current, &highwater, 0);
        return qint64(current);
    };
    std::vector<qint64> bytes{used(*writer_.connection)};
    std::lock_guard lock(readerMutex_);
    for (const auto& reader : readers_) bytes.push_back(used(*reader));
    return bytes;
}

QueryResult SyncDatabase::getAll(const QString& sql, const QVariantList& params) {
    return withReader([&](Connection& c) { return c.query(sql, params); });
}

std::optional<QVariantList> SyncDatabase::getOptional(const QString& sql, const QVariantList& params) {
    QueryResult result = getAll(sql, params);
    if (result.isEmpty()) return std::nullopt;
    return result.rows.front();
}

QSet<QString> SyncDatabase::tablesRead(const QString& sql) {
    // Asked again for every watch a screen opens, often on the window's thread: answered from
    // memory after the first time, without waiting for a reader.
    {
        std::lock_guard lock(tablesReadMutex_);
        if (const auto known = tablesReadCache_.find(sql); known != tablesReadCache_.end()) return known->second;
    }
    QSet<QString> names = withReader([&](Connection& c) { return c.tablesRead(sql); });
    for (auto it = names.begin(); it != names.end();) {
        if (isInternalTable(it->toUtf8().constData()))
            it = names.erase(it);
        else
            ++it;
    }
    std::lock_guard lock(tablesReadMutex_);
    if (tablesReadCache_.size() >= 1024) tablesReadCache_.clear();  // texts built per search stay bounded
    tablesReadCache_.emplace(sql, names);
    return names;
}

// ---- writes ----

qint64 SyncDatabase::execute(const QString& sql, const QVariantList& params) {
    qint64 changes = 0;
    writeTransaction([&](WriteContext& ctx) { changes = ctx.execute(sql, params); });
    return changes;
}

void SyncDatabase::writeTransaction(const std::function<void(WriteContext&)>& fn) {
    if (t_writingDatabase == this) {  // nested: part of the transaction already open
        fn(*t_writeContext);
        return;
    }
    runWrite(writer_, fn);
}

void SyncDatabase::runWrite(WriterSlot& slot, const std::function<void(WriteContext&)>& fn) {
    std::unique_lock lock(writeLock_, std::defer_lock);
    if (!lock.try_lock()) {
        // Seen by a long write transaction of the sync worker, which then commits and lets this one in.
        ++writersWaiting_;
        const bool locked = lock.try_lock_for(std::chrono::seconds(30));
        --writersWaiting_;
        if (!locked) throw core::StateError(QStringLiteral("Timed out waiting for the database write lock."));
    }
    Connection& w = *slot.connection;
    WriteContext context(w, &slot.tracking);
    slot.tracking = {};
    t_writingDatabase = this;
    t_writeContext = &context;
    try {
        w.exec(QStringLiteral("BEGIN IMMEDIATE"));
        fn(context);
        // The figures kept once per transaction, from the keys its rows noted.
        settleDerivedTables(w, schema_, slot.tracking.tables);
        // Checked under the lock, so a write either lands before the closing or queues nothing.
        if (&slot == &writer_ && localWritesClosed_.load() && slot.tracking.tables.contains(QStringLiteral("ps_crud")))
            throw LocalWritesClosedException();
        w.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        t_writingDatabase = nullptr;
        t_writeContext = nullptr;
        if (!sqlite3_get_autocommit(w.handle())) sqlite3_exec(w.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        slot.tracking = {};
        throw;
    }
    t_writingDatabase = nullptr;
    t_writeContext = nullptr;
    QSet<QString> changed = std::move(slot.tracking.tables);
    slot.tracking = {};
    const int logPages = &slot == &writer_ ? writerWalPages_ : 0;
    // No worker to fold the log: folded here, under the lock, as SQLite's automatic checkpoint did.
    if (logPages >= kCheckpointPages && checkpointerFailed())
        sqlite3_wal_checkpoint_v2(w.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    lock.unlock();
    foldLogBeside(logPages);
    if (!changed.isEmpty()) publish(changed);
}

void SyncDatabase::executeOutsideTransaction(const QString& sql) {
    if (t_writingDatabase == this) throw core::StateError(QStringLiteral("A write transaction is open."));
    std::unique_lock lock(writeLock_, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::seconds(30))) {
        throw core::StateError(QStringLiteral("Timed out waiting for the database write lock."));
    }
    // A full checkpoint asked for here must not find the worker's passive one running.
    std::lock_guard running(checkpointRunning_);
    writer_.connection->exec(sql);
    writer_.tracking = {};
}

std::unique_ptr<SyncWriter> SyncDatabase::openWriter() {
    auto connection = Connection::open(path_, key_, ConnectionRole::Writer);
    return std::unique_ptr<SyncWriter>(new SyncWriter(shared_from_this(), std::move(connection)));
}

SyncWriter::SyncWriter(std::shared_ptr<SyncDatabase> database, std::unique_ptr<Connection> connection)
    : database_(std::move(database)) {
    slot_.connection = std::move(connection);
    sqlite3_update_hook(slot_.connection->handle(), updateHook, &slot_.tracking);
    // Replaces the automatic checkpoint inside the commit (the cipher decrypts and encrypts every
    // page it folds back) by a passive one after the write lock is released.
    sqlite3_wal_hook(slot_.connection->handle(), walHook, this);
}

SyncWriter::~SyncWriter() {
    if (slot_.connection) removeHooks(*slot_.connection);
}

int SyncWriter::walHook(void* data, sqlite3*, const char*, int pages) {
    static_cast<SyncWriter*>(data)->walPages_ = pages;
    return SQLITE_OK;
}

bool SyncWriter::othersWaiting() const { return database_->writersWaiting_.load() > 0; }

void SyncWriter::writeTransaction(const std::function<void(WriteContext&)>& fn) {
    // The write lock is not fair: a writer that gave way would take it straight back. It waits
    // until the waiting writers are in (they stop counting once they hold the lock).
    QElapsedTimer giving;
    giving.start();
    while (database_->writersWaiting_.load() > 0 && giving.elapsed() < 1000)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    database_->runWrite(slot_, fn);
    // SQLite's own threshold for its automatic checkpoint; while the figures are aside a removal's
    // slices rewrite the same index pages again and again, folded back once per 64 MB instead.
    checkpointAbove(figuresSetAside_ ? kRemovalCheckpointPages : kCheckpointPages);
}

void SyncWriter::checkpointAbove(int pages) {
    if (walPages_ < pages) return;
    walPages_ = 0;
    // Passive: never waits for readers or writers; what it cannot fold back now, a later one does.
    sqlite3_wal_checkpoint_v2(slot_.connection->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void SyncWriter::writeAsSyncOperation() {
    // The extension's triggers ask this function whether a write is its own apply; on this
    // connection every write is.
    auto always = [](sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_int(context, 1); };
    if (sqlite3_create_function_v2(slot_.connection->handle(), "powersync_in_sync_operation", 0, SQLITE_UTF8, nullptr,
                                   always, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw core::StateError(QStringLiteral("The sync operation flag could not be set on the connection."));
    syncOperation_ = true;
}

namespace {

// The temporary table (and its trigger) of a searched table's rows a removal slice deleted.
QString removedRowsTable(const EngineTable& table) {
    return quoteIdentifier(QStringLiteral("removed_") + searchTableName(table));
}
QString removedRowsTrigger(const EngineTable& table) {
    return quoteIdentifier(QStringLiteral("removed_") + searchTableName(table) + QStringLiteral("_delete"));
}

}  // namespace

BucketRemoval SyncDatabase::bucketsNotIn(const QSet<QString>& kept) {
    BucketRemoval removal;
    const QueryResult buckets = getAll(
        QStringLiteral("SELECT id, name, (SELECT COUNT(*) FROM ps_oplog WHERE bucket = b.id) FROM ps_buckets b WHERE "
                       "name != '$local' ORDER BY id"));
    for (const QVariantList& row : buckets.rows) {
        if (kept.contains(row.at(1).toString())) {
            removal.keptOps += row.at(2).toLongLong();
            continue;
        }
        removal.bucketIds.push_back(row.at(0).toLongLong());
        removal.totalOps += row.at(2).toLongLong();
    }
    return removal;
}

void SyncWriter::removeBucketsSlice(BucketRemoval& removal, std::chrono::milliseconds least,
                                    std::chrono::milliseconds most) {
    if (!syncOperation_) throw core::StateError(QStringLiteral("Bucket removal needs a sync operation connection."));
    const bool starting = removal.removedOps == 0;
    if (starting && !figuresSetAside_ && database_->localWritesClosed() && removal.keptOps <= removal.totalOps)
        setFiguresAside();
    constexpr int kStep = 100;
    qint64 removed = 0;
    std::vector<qint64> remaining = removal.bucketIds;
    writeTransaction([&](WriteContext& ctx) {
        QElapsedTimer slice;
        slice.start();
        // Checked after every op (a cold page cache makes one take milliseconds); at least one
        // op goes, so that every slice moves.
        auto goOn = [&] {
            const qint64 elapsed = slice.elapsed();
            return elapsed < most.count() && (elapsed < least.count() || !othersWaiting());
        };
        bool more = true;
        while (more && !remaining.empty()) {
            const qint64 bucket = remaining.front();
            const QueryResult ops = ctx.query(
                QStringLiteral(
                    "SELECT op_id, row_type, row_id, hash FROM ps_oplog WHERE bucket = ? ORDER BY op_id LIMIT ?"),
                {bucket, kStep});
            if (ops.isEmpty()) {
                ctx.execute(QStringLiteral("DELETE FROM ps_buckets WHERE id = ?"), {bucket});
                remaining.erase(remaining.begin());
                more = goOn();
                continue;
            }
            qint64 hashes = 0;
            QVariant lastOp;
            int done = 0;
            for (const QVariantList& op : ops.rows) {
                hashes += op.at(3).toLongLong();
                lastOp = op.at(0);
                ++done;
                const QString type = op.at(1).toString();
                const QString id = op.at(2).toString();
                if (!type.isEmpty() && !id.isEmpty() &&
                    ctx.query(QStringLiteral(
                                  "SELECT 1 FROM ps_oplog WHERE row_type = ? AND row_id = ? AND bucket != ? LIMIT 1"),
                              {type, id, bucket})
                        .isEmpty()) {
                    // No other bucket holds the row.
                    const EngineTable* table = database_->table(type);
                    if (table && !table->localOnly)
                        ctx.execute(QStringLiteral("DELETE FROM %1 WHERE \"id\" = ?").arg(quoteIdentifier(table->name)),
                                    {id});
                    else
                        ctx.execute(QStringLiteral("DELETE FROM ps_untyped WHERE type = ? AND id = ?"), {type, id});
                }
                if (!goOn()) {
                    more = false;
                    break;
                }
            }
            ctx.execute(QStringLiteral("DELETE FROM ps_oplog WHERE bucket = ? AND op_id <= ?"), {bucket, lastOp});
            ctx.execute(QStringLiteral("UPDATE ps_buckets SET op_checksum = (op_checksum - ?) & 4294967295 WHERE id = ?"),
                        {hashes, bucket});
            removed += done;
        }
        if (figuresSetAside_) {
            // The search entries of this slice's rows, in one statement per index.
            for (const EngineTable& table : database_->schema()) {
                if (table.searchColumns.isEmpty()) continue;
                const QString removedRows = removedRowsTable(table);
                for (const QString& index : {searchTableName(table), shortSearchTableName(table)})
                    ctx.execute(QStringLiteral("DELETE FROM main.%1 WHERE rowid IN (SELECT id FROM temp.%2)")
                                    .arg(quoteIdentifier(index), removedRows));
                ctx.execute(QStringLiteral("DELETE FROM temp.%1").arg(removedRows));
            }
        }
    });
    // Only what was committed counts.
    removal.bucketIds = std::move(remaining);
    removal.removedOps += removed;
    if (removal.done()) putFiguresBack();
}

void SyncWriter::setMainTriggers(bool on) {
    // Temporary triggers still fire; prepared statements are made again.
    if (sqlite3_db_config(slot_.connection->handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, on ? 1 : 0, nullptr) != SQLITE_OK)
        throw core::StateError(QStringLiteral("The triggers could not be switched on this connection."));
}

void SyncWriter::setFiguresAside() {
    writeTransaction([&](WriteContext& ctx) {
        ctx.execute(QStringLiteral("INSERT INTO figures_set_aside (since) VALUES (?)"),
                    {QDateTime::currentMSecsSinceEpoch()});
        // Each deleted row of a searched table is noted for its slice's end.
        for (const EngineTable& table : database_->schema()) {
            if (table.searchColumns.isEmpty()) continue;
            const QString removedRows = removedRowsTable(table);
            ctx.connection().exec(
                QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY)").arg(removedRows));
            ctx.connection().exec(
                QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER DELETE ON main.%2 BEGIN INSERT INTO %3 (id) "
                               "SELECT old.rowid WHERE NOT EXISTS (SELECT 1 FROM %3 WHERE id = old.rowid); END")
                    .arg(removedRowsTrigger(table), quoteIdentifier(table.name), removedRows));
        }
    });
    figuresSetAside_ = true;
    setMainTriggers(false);
}

void SyncWriter::putFiguresBack() {
    if (!figuresSetAside_) return;
    // With the triggers still off, the derived tables are made afresh and their fill fires nothing.
    // (Each slice left the search indexes exact; a slice that failed took its notes back with it.)
    writeTransaction([&](WriteContext& ctx) {
        for (const EngineTable& table : database_->schema()) {
            if (table.searchColumns.isEmpty()) continue;
            ctx.connection().exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(removedRowsTrigger(table)));
            ctx.connection().exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(removedRowsTable(table)));
        }
        remakeDerivedTables(ctx.connection(), database_->schema());
        ctx.execute(QStringLiteral("DELETE FROM figures_set_aside"));
        // Whole-table deletes do not reach the update hook.
        for (const EngineTable& table : database_->schema())
            if (table.derived) {
                slot_.tracking.tables.insert(table.name);
                for (const QString& also : table.derived->alsoMakes) slot_.tracking.tables.insert(also);
            }
    });
    figuresSetAside_ = false;
    setMainTriggers(true);
    checkpointAbove(kCheckpointPages);
}

void SyncDatabase::withoutCrudTriggers(WriteContext& ctx, const std::function<void()>& fn) {
    Connection& c = ctx.connection();
    // The triggers exactly as they are in the file, put back from their own text.
    const QueryResult triggers = c.query(QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND "
        "(name GLOB 'ps_crud_insert_*' OR name GLOB 'ps_crud_update_*' OR name GLOB 'ps_crud_delete_*')"));
    for (const QVariantList& row : triggers.rows)
        c.exec(QStringLiteral("DROP TRIGGER %1").arg(quoteIdentifier(row.at(0).toString())));
    withDerivedTablesDeferred(c, schema_, [&] { withSearchIndexesDeferred(c, schema_, fn); });
    for (const QVariantList& row : triggers.rows) c.exec(row.at(1).toString());
}

void SyncWriter::executeOutsideTransaction(const QString& sql) {
    std::unique_lock lock(database_->writeLock_, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::seconds(30))) {
        throw core::StateError(QStringLiteral("Timed out waiting for the database write lock."));
    }
    slot_.connection->exec(sql);
    slot_.tracking = {};
}

ListenerHandle SyncDatabase::addTableListener(TableListener listener) {
    std::lock_guard lock(listenerMutex_);
    const quint64 id = nextListenerId_++;
    tableListeners_.emplace(id, std::make_shared<TableListener>(std::move(listener)));
    std::weak_ptr<SyncDatabase> weak = weak_from_this();
    return ListenerHandle([weak, id] {
        if (auto db = weak.lock()) {
            std::lock_guard lock(db->listenerMutex_);
            db->tableListeners_.erase(id);
        }
    });
}

void SyncDatabase::publish(const QSet<QString>& tables) {
    std::vector<std::shared_ptr<TableListener>> listeners;
    {
        std::lock_guard lock(listenerMutex_);
        for (auto& [id, l] : tableListeners_) listeners.push_back(l);
    }
    for (auto& l : listeners) {
        try {
            (*l)(tables);
        } catch (const std::exception& e) {
            core::Logger::get(QStringLiteral("PowersyncClient"))
                .severe(QStringLiteral("A table-update listener failed."), QString::fromUtf8(e.what()));
        }
    }
}

// ---- upload queue ----

std::optional<CrudTransaction> SyncDatabase::nextCrudTransaction() {
    const QueryResult rows =
        getAll(QStringLiteral("SELECT id, tx_id, data FROM ps_crud WHERE tx_id = (SELECT tx_id FROM ps_crud ORDER BY "
                              "id LIMIT 1) ORDER BY id"));
    if (rows.isEmpty()) return std::nullopt;
    CrudTransaction tx;
    tx.transactionId = rows.rows.front().at(1).toLongLong();
    for (const QVariantList& row : rows.rows)
        tx.entries.push_back(crudEntryFromText(row.at(0).toLongLong(), row.at(1).toLongLong(), row.at(2).toString()));
    const qint64 firstId = tx.entries.front().clientId;
    const qint64 lastId = tx.entries.back().clientId;
    const qint64 txId = tx.transactionId;
    std::weak_ptr<SyncDatabase> weak = weak_from_this();
    tx.complete = [weak, lastId] {
        if (auto db = weak.lock()) {
            db->execute(QStringLiteral("DELETE FROM ps_crud WHERE id <= ?"), {lastId});
        }
    };
    tx.refuse = [weak, firstId, lastId, txId](int statusCode, const QString& message) {
        auto db = weak.lock();
        if (!db) return;
        // Copy and removal in one write: the entries are never in both places, nor in neither.
        db->writeTransaction([&](WriteContext& ctx) {
            const QVariantList range{txId, firstId, lastId};
            const QString where = QStringLiteral("tx_id = ? AND id BETWEEN ? AND ?");
            if (ctx.query(QStringLiteral("SELECT 1 FROM ps_crud WHERE ") + where + QStringLiteral(" LIMIT 1"), range)
                    .isEmpty())
                return;  // gone meanwhile (cleared or completed)
            ctx.execute(
                QStringLiteral("INSERT INTO refused_changes (tx_id, refused_at, status_code, message, entries) "
                               "SELECT ?, ?, ?, ?, json_group_array(json(data) ORDER BY id) FROM ps_crud WHERE ") +
                    where,
                {txId, QDateTime::currentMSecsSinceEpoch(), statusCode, message, txId, firstId, lastId});
            ctx.execute(QStringLiteral("DELETE FROM ps_crud WHERE ") + where, range);
        });
    };
    return tx;
}

qint64 SyncDatabase::pendingTransactionCount() {
    return getAll(QStringLiteral("SELECT COUNT(DISTINCT tx_id) FROM ps_crud")).rows.front().at(0).toLongLong();
}

// ---- refused changes ----

std::vector<RefusedChange> readRefusedChanges(const QueryResult& rows) {
    std::vector<RefusedChange> changes;
    for (const QVariantList& row : rows.rows) {
        RefusedChange change;
        change.id = row.at(0).toLongLong();
        change.transactionId = row.at(1).toLongLong();
        change.refusedAt = QDateTime::fromMSecsSinceEpoch(row.at(2).toLongLong());
        change.statusCode = row.at(3).toInt();
        change.message = row.at(4).toString();
        const QJsonArray entries = QJsonDocument::fromJson(row.at(5).toString().toUtf8()).array();
        for (const QJsonValue& entry : entries)
            change.entries.push_back(crudEntryFromJson(0, change.transactionId, entry.toObject()));
        changes.push_back(std::move(change));
    }
    return changes;
}

std::vector<RefusedChange> SyncDatabase::refusedChanges() {
    return readRefusedChanges(getAll(QString::fromLatin1(kRefusedChangesSelect)));
}

qint64 SyncDatabase::refusedChangeCount() {
    return getAll(QStringLiteral("SELECT COUNT(*) FROM refused_changes")).rows.front().at(0).toLongLong();
}

bool SyncDatabase::retryRefusedChange(qint64 id) {
    bool moved = false;
    writeTransaction([&](WriteContext& ctx) {
        const QueryResult found = ctx.query(QStringLiteral("SELECT entries FROM refused_changes WHERE id = ?"), {id});
        if (found.isEmpty()) return;
        // A new transaction id, taken as the extension takes one for a local write.
        const QueryResult next = ctx.query(QStringLiteral("SELECT next_tx FROM ps_tx WHERE id = 1"));
        const qint64 txId =
            next.isEmpty() || next.rows.front().at(0).isNull() ? 1 : next.rows.front().at(0).toLongLong();
        ctx.execute(QStringLiteral("INSERT INTO ps_crud (tx_id, data) SELECT ?, value FROM json_each(?) ORDER BY key"),
                    {txId, found.rows.front().at(0)});
        ctx.execute(QStringLiteral("UPDATE ps_tx SET next_tx = ? WHERE id = 1"), {txId + 1});
        // Downloads wait for the queue again, as after any local write.
        ctx.execute(
            QStringLiteral("INSERT OR REPLACE INTO ps_kv (key, value) VALUES ('target_checkpoint_request_id', "
                           "9223372036854775807)"));
        ctx.execute(QStringLiteral("DELETE FROM refused_changes WHERE id = ?"), {id});
        moved = true;
    });
    return moved;
}

bool SyncDatabase::discardRefusedChange(qint64 id) {
    return execute(QStringLiteral("DELETE FROM refused_changes WHERE id = ?"), {id}) > 0;
}

// ---- downloads and clearing ----

bool SyncDatabase::applyServerChanges(const std::vector<ServerOp>& ops, ApplyMode mode) {
    bool applied = false;
    writeTransaction([&](WriteContext& ctx) {
        if (!ctx.query(QStringLiteral("SELECT 1 FROM ps_crud LIMIT 1")).isEmpty()) return;
        std::set<QString> touched;
        for (const ServerOp& op : ops)
            if (const EngineTable* t = table(op.table); t && !t->localOnly) touched.insert(t->name);
        if (mode == ApplyMode::ReplaceSyncedData)
            for (const EngineTable& t : schema_)
                if (!t.localOnly) touched.insert(t.name);
        for (const QString& name : touched) dropTriggers(ctx, *table(name));
        // The derived figures of the touched rows are made once at the end.
        withDerivedTablesDeferred(ctx.connection(), schema_, [&] {
        if (mode == ApplyMode::ReplaceSyncedData) {
            for (const EngineTable& t : schema_) {
                if (t.localOnly) continue;
                ctx.execute(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(t.name)));
                writer_.tracking.tables.insert(t.name);  // a whole-table delete does not reach the update hook
            }
        }
        std::map<QString, QString> putSql;
        for (const ServerOp& op : ops) {
            const EngineTable* t = table(op.table);
            if (!t || t->localOnly) continue;
            const QString quoted = quoteIdentifier(t->name);
            if (op.kind == ServerOp::Kind::Remove) {
                ctx.execute(QStringLiteral("DELETE FROM %1 WHERE \"id\" = ?").arg(quoted), {op.id});
                continue;
            }
            QString& sql = putSql[t->name];
            if (sql.isEmpty()) {
                QStringList names{QStringLiteral("\"id\"")};
                QStringList marks{QStringLiteral("?")};
                for (const EngineColumn& c : t->columns) {
                    names << quoteIdentifier(c.name);
                    marks << QStringLiteral("?");
                }
                sql = QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                          .arg(quoted, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            }
            QVariantList values;
            values.reserve(qsizetype(t->columns.size()) + 1);
            values << op.id;
            for (const EngineColumn& c : t->columns) values << jsonToColumnValue(op.data.value(c.name), c.type);
            ctx.execute(sql, values);
        }
        });
        for (const QString& name : touched) installTriggers(ctx, *table(name));
        applied = true;
    });
    return applied;
}

bool SyncDatabase::closeLocalWritesIfNothingWaits() {
    bool closed = false;
    writeTransaction([&](WriteContext& ctx) {
        if (!ctx.query(QStringLiteral("SELECT 1 FROM ps_crud LIMIT 1")).isEmpty()) return;
        if (!ctx.query(QStringLiteral("SELECT 1 FROM refused_changes LIMIT 1")).isEmpty()) return;
        localWritesClosed_ = true;
        closed = true;
    });
    return closed;
}

void SyncDatabase::reopenLocalWrites() { localWritesClosed_ = false; }

void SyncDatabase::clearAllData() {
    // Nothing is left to protect once everything goes (a sign-out during a switch).
    localWritesClosed_ = false;
    writeTransaction([&](WriteContext& ctx) {
        // Every source goes: the derived tables are emptied below with the other local-only ones.
        // The derived tables too, while the triggers of those kept from others are aside.
        withDerivedTriggersSetAside(ctx.connection(), [&] {
            ctx.query(QStringLiteral("SELECT powersync_clear(1)"));
            for (const EngineTable& t : schema_)
                if (t.derived) ctx.execute(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(t.name)));
        });
        ctx.execute(QStringLiteral("DELETE FROM refused_changes"));
        ctx.execute(QStringLiteral("DELETE FROM figures_set_aside"));
        for (const EngineTable& t : schema_) {
            if (t.localOnly) ctx.execute(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(t.name)));
            if (t.derived)
                for (const QString& also : t.derived->alsoMakes)
                    ctx.execute(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(also)));
            if (t.queued)
                for (const QString& kept : t.queued->tables)
                    ctx.execute(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(kept)));
            writer_.tracking.tables.insert(t.name);  // a whole-table delete does not reach the update hook
        }
        writer_.tracking.tables.insert(QStringLiteral("ps_crud"));
    });
    updateStatus([](SyncStatus& s) {
        s.hasSynced = false;
        s.lastSyncedAt.reset();
        s.downloadProgress.reset();
    });
}

QString SyncDatabase::clientId() {
    const auto row = getOptional(QStringLiteral("SELECT value FROM ps_kv WHERE key = 'client_id'"));
    return row ? row->at(0).toString() : QString();
}

// ---- status ----

SyncStatus SyncDatabase::currentStatus() const {
    std::lock_guard lock(statusMutex_);
    return status_;
}

void SyncDatabase::updateStatus(const std::function<void(SyncStatus&)>& change) {
    SyncStatus next;
    {
        std::lock_guard lock(statusMutex_);
        next = status_;
        change(next);
        if (next == status_) return;
        status_ = next;
    }
    publishStatus(next);
}

void SyncDatabase::markSynced(const QDateTime& at) {
    updateStatus([&](SyncStatus& s) {
        s.hasSynced = true;
        s.lastSyncedAt = at;
    });
}

ListenerHandle SyncDatabase::addStatusListener(StatusListener listener) {
    auto shared = std::make_shared<StatusListener>(std::move(listener));
    quint64 id = 0;
    {
        std::lock_guard lock(listenerMutex_);
        id = nextListenerId_++;
        statusListeners_.emplace(id, shared);
    }
    (*shared)(currentStatus());
    std::weak_ptr<SyncDatabase> weak = weak_from_this();
    return ListenerHandle([weak, id] {
        if (auto db = weak.lock()) {
            std::lock_guard lock(db->listenerMutex_);
            db->statusListeners_.erase(id);
        }
    });
}

void SyncDatabase::publishStatus(const SyncStatus& status) {
    std::vector<std::shared_ptr<StatusListener>> listeners;
    {
        std::lock_guard lock(listenerMutex_);
        for (auto& [id, l] : statusListeners_) listeners.push_back(l);
    }
    for (auto& l : listeners) (*l)(status);
}

// ---- opening for the application ----

namespace {
// Off Windows the folder is the owner's alone and the file 0600 before SQLite opens it: its
// journal and shared-memory files take the database file's mode.
void restrictToOwner(const QString& folder, const QString& path) {
#ifndef Q_OS_WIN
    const auto ownerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile::setPermissions(folder, ownerFile | QFileDevice::ExeOwner);
    if (!QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.close();
    }
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFile::exists(path + suffix)) QFile::setPermissions(path + suffix, ownerFile);
#else
    Q_UNUSED(folder);
    Q_UNUSED(path);
#endif
}
}  // namespace

std::shared_ptr<SyncDatabase> openSyncDatabase(const QString& supportDirectory, const QString& key,
                                               const EngineSchema& schema) {
    const QString path = QDir(supportDirectory).filePath(QStringLiteral("powersync.db"));
    if (key.isEmpty()) throw ArgumentError(QStringLiteral("The 'sqlCipherKey' mustn't be empty!"));
    QDir().mkpath(supportDirectory);
    restrictToOwner(supportDirectory, path);
    auto db = SyncDatabase::open(path, key, schema);
    core::Logger::get(QStringLiteral("PowersyncClient")).info(QStringLiteral("PowerSyncDatabase is initialized."));
    // The status log lives as long as the database.
    static std::vector<ListenerHandle>* statusLogs = new std::vector<ListenerHandle>;
    statusLogs->push_back(logSyncStatus(*db));
    return db;
}

ListenerHandle logSyncStatus(SyncDatabase& database) {
    // Compared by the printed text: a download progress step changes the status but not the line.
    auto last = std::make_shared<std::optional<QString>>();
    auto mutex = std::make_shared<std::mutex>();
    return database.addStatusListener([last, mutex](const SyncStatus& status) {
        const QString text = syncStatusLogText(status);
        {
            std::lock_guard lock(*mutex);
            if (*last == text) return;
            *last = text;
        }
        core::appLog(text, QStringLiteral("[P.SyncState] "));
    });
}

}  // namespace database::engine
