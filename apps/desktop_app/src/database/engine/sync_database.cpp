#include "database/engine/sync_database.h"

#include "core/foundation/app_log.h"
#include "core/foundation/logger.h"
#include "database/engine/powersync_extension.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace database::engine {

namespace {

const QString kCipherCheckFailure =
    QStringLiteral("SQLCipher was not initialized correctly. 'PRAGMA cipher_version' returned no rows.");

const QSet<QString>& bookkeepingTables() {
    static const QSet<QString> names{QStringLiteral("ps_tx"), QStringLiteral("ps_kv")};
    return names;
}

// Values the download bookkeeping keeps; cleared with the data.
const QStringList& downloadKeys() {
    static const QStringList keys{QStringLiteral("has_synced"), QStringLiteral("last_synced_at"),
                                  QStringLiteral("last_op_id"), QStringLiteral("scope"),
                                  QStringLiteral("write_checkpoint")};
    return keys;
}

void updateHook(void* data, int, const char*, const char* table, sqlite3_int64) {
    const QString name = QString::fromUtf8(table);
    if (bookkeepingTables().contains(name)) return;
    auto* tracking = static_cast<ChangeTracking*>(data);
    tracking->tables.insert(publicTableName(name));
    if (name != QLatin1String("ps_crud")) ++tracking->rows;
}

thread_local SyncDatabase* t_writingDatabase = nullptr;
thread_local WriteContext* t_writeContext = nullptr;

QVariant jsonToColumnValue(const QJsonValue& value, ColumnType type) {
    switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined: return {};
        case QJsonValue::Bool: return QVariant(qint64(value.toBool() ? 1 : 0));
        case QJsonValue::Double: {
            const double d = value.toDouble();
            if (type != ColumnType::Real && d == double(qint64(d))) return QVariant(qint64(d));
            return QVariant(d);
        }
        case QJsonValue::String: return QVariant(value.toString());
        case QJsonValue::Array:
            return QVariant(QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)));
        case QJsonValue::Object:
            return QVariant(QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)));
    }
    return {};
}

}  // namespace

SyncDatabase::SyncDatabase(QString path, EngineSchema schema) : path_(std::move(path)), schema_(std::move(schema)) {}

SyncDatabase::~SyncDatabase() {
    if (writer_) sqlite3_update_hook(writer_->handle(), nullptr, nullptr);
}

std::shared_ptr<SyncDatabase> SyncDatabase::open(const QString& path, const QString& key, EngineSchema schema,
                                                 SyncDatabaseOptions options) {
    if (key.isEmpty()) throw ArgumentError(QStringLiteral("The 'sqlCipherKey' mustn't be empty!"));
    // Every connection opened from here on has the sync engine's extension.
    ensurePowersyncExtension();
    std::shared_ptr<SyncDatabase> db(new SyncDatabase(path, std::move(schema)));
    db->writer_ = Connection::open(path, key, ConnectionRole::Writer);
    if (db->writer_->query(QStringLiteral("PRAGMA cipher_version")).isEmpty()) {
        throw core::StateError(kCipherCheckFailure);
    }
    sqlite3_update_hook(db->writer_->handle(), updateHook, &db->tracking_);
    db->installSchema();
    for (int i = 0; i < std::max(1, options.readerCount); ++i) {
        db->readers_.push_back(Connection::open(path, key, ConnectionRole::Reader));
        db->freeReaders_.push_back(db->readers_.back().get());
    }
    db->loadStatus();
    return db;
}

void SyncDatabase::installSchema() {
    Connection& w = *writer_;
    w.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        w.exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS ps_crud (id INTEGER PRIMARY KEY AUTOINCREMENT, tx_id INTEGER NOT NULL, data TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS ps_tx (id INTEGER PRIMARY KEY CHECK (id = 1), current_tx INTEGER NOT NULL, next_tx INTEGER NOT NULL);"
            "INSERT OR IGNORE INTO ps_tx (id, current_tx, next_tx) VALUES (1, 0, 1);"
            "CREATE TABLE IF NOT EXISTS ps_kv (key TEXT PRIMARY KEY NOT NULL, value TEXT);"));
        const QStringList statements = schemaStatements(schema_);
        const QByteArray hash =
            QCryptographicHash::hash(statements.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex();
        const QueryResult stored =
            w.query(QStringLiteral("SELECT value FROM ps_kv WHERE key = 'schema_hash'"));
        if (stored.isEmpty() || stored.rows[0].at(0).toString() != QString::fromLatin1(hash)) {
            for (const QString& s : statements)
                if (s.startsWith(QStringLiteral("CREATE TABLE"))) w.exec(s);
            // Columns added to the schema since the file was made.
            for (const EngineTable& table : schema_) {
                QSet<QString> existing;
                const QueryResult info = w.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"),
                                                 {table.internalName()});
                for (const QVariantList& row : info.rows) existing.insert(row.at(0).toString());
                for (const EngineColumn& c : table.columns) {
                    if (existing.contains(c.name)) continue;
                    w.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                               .arg(quoteIdentifier(table.internalName()), quoteIdentifier(c.name), columnTypeSql(c.type)));
                }
            }
            for (const QString& s : statements)
                if (!s.startsWith(QStringLiteral("CREATE TABLE"))) w.exec(s);
            w.execute(QStringLiteral("INSERT OR REPLACE INTO ps_kv (key, value) VALUES ('schema_hash', ?)"),
                      {QString::fromLatin1(hash)});
        }
        w.execute(QStringLiteral("INSERT OR IGNORE INTO ps_kv (key, value) VALUES ('client_id', ?)"),
                  {QUuid::createUuid().toString(QUuid::WithoutBraces)});
        w.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        if (!sqlite3_get_autocommit(w.handle())) sqlite3_exec(w.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        tracking_.tables.clear();
        throw;
    }
    tracking_.tables.clear();
}

void SyncDatabase::loadStatus() {
    SyncStatus status;
    status.hasSynced = storedValue(QStringLiteral("has_synced")) == QStringLiteral("1");
    if (auto at = storedValue(QStringLiteral("last_synced_at"))) {
        status.lastSyncedAt = QDateTime::fromMSecsSinceEpoch(at->toLongLong());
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
    {
        std::lock_guard lock(readerMutex_);
        freeReaders_.push_back(reader);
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
        reader = &acquireReader(lock);
    }
    struct Release {
        SyncDatabase* db;
        Connection* reader;
        ~Release() { db->releaseReader(reader); }
    } release{this, reader};
    return fn(*reader);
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
    const QSet<QString> raw = withReader([&](Connection& c) { return c.tablesRead(sql); });
    QSet<QString> names;
    for (const QString& n : raw) names.insert(publicTableName(n));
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
    std::unique_lock lock(writeLock_, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::seconds(30))) {
        throw core::StateError(QStringLiteral("Timed out waiting for the database write lock."));
    }
    Connection& w = *writer_;
    WriteContext context(w, &tracking_);
    tracking_.tables.clear();
    t_writingDatabase = this;
    t_writeContext = &context;
    try {
        w.exec(QStringLiteral("BEGIN IMMEDIATE"));
        // Every entry queued by this transaction gets the same, new transaction id.
        w.exec(QStringLiteral("UPDATE ps_tx SET current_tx = next_tx, next_tx = next_tx + 1 WHERE id = 1"));
        fn(context);
        w.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        t_writingDatabase = nullptr;
        t_writeContext = nullptr;
        if (!sqlite3_get_autocommit(w.handle())) sqlite3_exec(w.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        tracking_.tables.clear();
        throw;
    }
    t_writingDatabase = nullptr;
    t_writeContext = nullptr;
    QSet<QString> changed = std::move(tracking_.tables);
    tracking_.tables.clear();
    lock.unlock();
    if (!changed.isEmpty()) publish(changed);
}

void SyncDatabase::executeOutsideTransaction(const QString& sql) {
    if (t_writingDatabase == this) throw core::StateError(QStringLiteral("A write transaction is open."));
    std::unique_lock lock(writeLock_, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::seconds(30))) {
        throw core::StateError(QStringLiteral("Timed out waiting for the database write lock."));
    }
    writer_->exec(sql);
    tracking_.tables.clear();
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
    const QueryResult rows = getAll(QStringLiteral(
        "SELECT id, tx_id, data FROM ps_crud WHERE tx_id = (SELECT tx_id FROM ps_crud ORDER BY id LIMIT 1) ORDER BY id"));
    if (rows.isEmpty()) return std::nullopt;
    CrudTransaction tx;
    tx.transactionId = rows.rows.front().at(1).toLongLong();
    for (const QVariantList& row : rows.rows) {
        const QJsonObject data = QJsonDocument::fromJson(row.at(2).toString().toUtf8()).object();
        CrudEntry entry;
        entry.clientId = row.at(0).toLongLong();
        entry.transactionId = row.at(1).toLongLong();
        entry.op = data.value(QStringLiteral("op")).toString();
        entry.table = data.value(QStringLiteral("type")).toString();
        entry.id = data.value(QStringLiteral("id")).toString();
        if (data.contains(QStringLiteral("data"))) entry.opData = data.value(QStringLiteral("data")).toObject();
        tx.entries.push_back(std::move(entry));
    }
    const qint64 lastId = tx.entries.back().clientId;
    std::weak_ptr<SyncDatabase> weak = weak_from_this();
    tx.complete = [weak, lastId] {
        if (auto db = weak.lock()) {
            db->execute(QStringLiteral("DELETE FROM ps_crud WHERE id <= ?"), {lastId});
        }
    };
    return tx;
}

qint64 SyncDatabase::pendingTransactionCount() {
    return getAll(QStringLiteral("SELECT COUNT(DISTINCT tx_id) FROM ps_crud")).rows.front().at(0).toLongLong();
}

// ---- downloads and clearing ----

bool SyncDatabase::applyServerChanges(const std::vector<ServerOp>& ops, ApplyMode mode) {
    bool applied = false;
    writeTransaction([&](WriteContext& ctx) {
        if (!ctx.query(QStringLiteral("SELECT 1 FROM ps_crud LIMIT 1")).isEmpty()) return;
        if (mode == ApplyMode::ReplaceSyncedData) {
            for (const EngineTable& t : schema_) {
                if (t.localOnly) continue;
                ctx.execute(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(t.internalName())));
                tracking_.tables.insert(t.name);  // a whole-table delete does not reach the update hook
            }
        }
        std::map<QString, QString> putSql;
        for (const ServerOp& op : ops) {
            const EngineTable* t = table(op.table);
            if (!t || t->localOnly) continue;
            const QString internal = quoteIdentifier(t->internalName());
            if (op.kind == ServerOp::Kind::Remove) {
                ctx.execute(QStringLiteral("DELETE FROM %1 WHERE \"id\" = ?").arg(internal), {op.id});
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
                          .arg(internal, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            }
            QVariantList values;
            values.reserve(qsizetype(t->columns.size()) + 1);
            values << op.id;
            for (const EngineColumn& c : t->columns) values << jsonToColumnValue(op.data.value(c.name), c.type);
            ctx.execute(sql, values);
        }
        applied = true;
    });
    return applied;
}

void SyncDatabase::clearAllData() {
    writeTransaction([&](WriteContext& ctx) {
        for (const EngineTable& t : schema_) {
            ctx.execute(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(t.internalName())));
            tracking_.tables.insert(t.name);  // a whole-table delete does not reach the update hook
        }
        ctx.execute(QStringLiteral("DELETE FROM ps_crud"));
        tracking_.tables.insert(QStringLiteral("ps_crud"));
        for (const QString& key : downloadKeys()) {
            ctx.execute(QStringLiteral("DELETE FROM ps_kv WHERE key = ?"), {key});
        }
    });
    updateStatus([](SyncStatus& s) {
        s.hasSynced = false;
        s.lastSyncedAt.reset();
        s.downloadProgress.reset();
    });
}

// ---- bookkeeping values ----

std::optional<QString> SyncDatabase::storedValue(const QString& key) {
    auto row = getOptional(QStringLiteral("SELECT value FROM ps_kv WHERE key = ?"), {key});
    if (!row || row->at(0).isNull()) return std::nullopt;
    return row->at(0).toString();
}

void SyncDatabase::setStoredValue(const QString& key, const std::optional<QString>& value) {
    if (value) execute(QStringLiteral("INSERT OR REPLACE INTO ps_kv (key, value) VALUES (?, ?)"), {key, *value});
    else execute(QStringLiteral("DELETE FROM ps_kv WHERE key = ?"), {key});
}

QString SyncDatabase::clientId() { return storedValue(QStringLiteral("client_id")).value_or(QString()); }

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

void SyncDatabase::markSynced() {
    const QDateTime now = QDateTime::currentDateTime();
    writeTransaction([&](WriteContext& ctx) {
        ctx.execute(QStringLiteral("INSERT OR REPLACE INTO ps_kv (key, value) VALUES ('has_synced', '1')"));
        ctx.execute(QStringLiteral("INSERT OR REPLACE INTO ps_kv (key, value) VALUES ('last_synced_at', ?)"),
                    {QString::number(now.toMSecsSinceEpoch())});
    });
    updateStatus([&](SyncStatus& s) {
        s.hasSynced = true;
        s.lastSyncedAt = now;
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
    auto last = std::make_shared<std::optional<SyncStatus>>();
    auto mutex = std::make_shared<std::mutex>();
    return database.addStatusListener([last, mutex](const SyncStatus& status) {
        {
            std::lock_guard lock(*mutex);
            if (*last == status) return;
            *last = status;
        }
        core::appLog(syncStatusLogText(status), QStringLiteral("[P.SyncState] "));
    });
}

}  // namespace database::engine
