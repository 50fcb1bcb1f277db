/*
 * Opens a keyed SQLite connection and runs SQL on it, turning result codes into SqlError and
 * column values into Qt values. execute, query and execKept take a prepared statement from one
 * cache per connection, step it through a short-lived Statement and hand it back reset, while the
 * cache keeps ownership. exec goes past the cache, and tablesRead compiles a statement of its own.
 * The handle is opened without SQLite's mutex, so two threads must not use one connection at the
 * same time.
 */
#include "database/engine/sqlite_connection.h"

#include "database/engine/short_grams.h"

#include <QFile>

#include <sqlite3.h>

namespace database::engine {

namespace {

// With a handle, text and code both come from its latest error, so this must run before another
// call on that handle replaces them; without one, `rc` alone gives both.
[[noreturn]] void throwError(sqlite3* db, int rc) {
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw SqlError(QString::fromUtf8(message ? message : sqlite3_errstr(rc)), db ? sqlite3_extended_errcode(db) : rc);
}

// Compiles only the first statement of the text; texts of several statements go through exec or
// execKept.
sqlite3_stmt* prepare(sqlite3* db, const QString& sql) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc =
        sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) throwError(db, rc);
    // Blank or comment-only text compiles without an error but yields no statement, which the
    // callers could not bind or step.
    if (!stmt) throw SqlError(QStringLiteral("empty statement"), SQLITE_MISUSE);
    return stmt;
}

constexpr int kStatementCacheLimit = 256;

QString textArgument(sqlite3_value* value) {
    // The text is fetched before its byte count, because fetching it may convert the value to
    // UTF-8 and the count must be of that form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

// lower_contains(text, part): the lists' search, lower-casing both texts as QString does (every
// script); SQL's LIKE and lower() know ASCII letters only.
void lowerContains(sqlite3_context* context, int, sqlite3_value** args) {
    // Answers 0 rather than NULL, so NOT lower_contains(...) is true for a null text, where NOT
    // LIKE would give NULL and drop the row.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    sqlite3_result_int(context, textArgument(args[0]).toLower().contains(textArgument(args[1]).toLower()) ? 1 : 0);
}

void registerFunctions(sqlite3* db) {
    const int rc = sqlite3_create_function_v2(db, "lower_contains", 2,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                              lowerContains, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throwError(db, rc);
    // Readers need the tokenizer too: FTS5 cannot open a table whose tokenizer is unknown to the
    // connection.
    if (!registerShortGrams(db))
        throw SqlError(QStringLiteral("The short texts' tokenizer could not be registered."), SQLITE_ERROR);
}

struct Statement {
    // A statement of its own, finalized at the end.
    Statement(sqlite3* db, const QString& sql) : db(db), stmt(prepare(db, sql)) {}
    // A statement from the connection's cache, reset for its next use at the end.
    Statement(sqlite3* db, sqlite3_stmt* cached) : db(db), stmt(cached), cached(true) {}
    // Runs on exceptions as well, so a cached statement that failed or stopped midway is reset;
    // binding to it again without the reset would be refused. Clearing the bindings releases the
    // copied parameter values.
    ~Statement() {
        if (cached) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        } else {
            sqlite3_finalize(stmt);
        }
    }

    void bind(const QVariantList& params) {
        // SQLite would treat a missing parameter as NULL without a word, so the count must match
        // exactly. It is the highest parameter number: a statement that uses ?1 twice takes one
        // value.
        if (params.size() != sqlite3_bind_parameter_count(stmt)) {
            throw SqlError(QStringLiteral("statement expects %1 parameters, got %2")
                               .arg(sqlite3_bind_parameter_count(stmt))
                               .arg(params.size()),
                           SQLITE_RANGE);
        }
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params.at(i);
            // SQLite numbers parameters from 1, so params.at(0) goes to ?1.
            const int index = i + 1;
            int rc = SQLITE_OK;
            switch (v.typeId()) {
                case QMetaType::UnknownType:
                case QMetaType::Nullptr:
                    rc = sqlite3_bind_null(stmt, index);
                    break;
                case QMetaType::Bool:
                    rc = sqlite3_bind_int64(stmt, index, v.toBool() ? 1 : 0);
                    break;
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::Long:
                case QMetaType::LongLong:
                case QMetaType::Short:
                case QMetaType::ULong:
                case QMetaType::ULongLong:
                    rc = sqlite3_bind_int64(stmt, index, v.toLongLong());
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    rc = sqlite3_bind_double(stmt, index, v.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray bytes = v.toByteArray();
                    // SQLITE_TRANSIENT makes SQLite copy the bytes now, as the local array is gone
                    // before the statement is stepped.
                    rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                             SQLITE_TRANSIENT);
                    break;
                }
                // Strings land here, and so does each type without a case above, stored as its
                // toString() text.
                default: {
                    if (v.isNull()) {
                        rc = sqlite3_bind_null(stmt, index);
                        break;
                    }
                    const QByteArray text = v.toString().toUtf8();
                    rc = sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()),
                                             SQLITE_TRANSIENT, SQLITE_UTF8);
                }
            }
            if (rc != SQLITE_OK) throwError(db, rc);
        }
    }

    bool step() {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throwError(db, rc);
    }

    // Goes by the storage class of the value in this row, not by the column's declared type. A
    // bool bound as true therefore reads back as qint64 1.
    QVariant column(int i) const {
        switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                return QVariant(qint64(sqlite3_column_int64(stmt, i)));
            case SQLITE_FLOAT:
                return QVariant(sqlite3_column_double(stmt, i));
            case SQLITE_TEXT:
                return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                                  sqlite3_column_bytes(stmt, i)));
            case SQLITE_BLOB:
                return QVariant(
                    QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
            default:
                return QVariant();
        }
    }

    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
    bool cached = false;
};

// The key statement runs alone; its text is never part of an error.
void runKeyStatement(sqlite3* db, const QString& key) {
    QByteArray sql = (QStringLiteral("PRAGMA KEY = ") + sqlTextLiteral(key)).toUtf8();
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    sql.fill('\0');
    // SQLite's own message is dropped unread, since it could quote part of the statement.
    sqlite3_free(error);
    if (rc != SQLITE_OK) throw SqlError(QStringLiteral("The database key was refused."), rc);
}

}  // namespace

// An unknown column, a row out of range and a stored NULL all answer an invalid QVariant. Of
// several columns with the same name, the first one counts.
QVariant QueryResult::value(int row, const QString& column) const {
    const int index = columnIndex(column);
    if (index < 0 || row < 0 || row >= size()) return {};
    return rows[size_t(row)].at(index);
}

// For example, it's becomes 'it''s'.
QString sqlTextLiteral(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString quoteIdentifier(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

std::unique_ptr<Connection> Connection::open(const QString& path, const QString& key, ConnectionRole role) {
    sqlite3* db = nullptr;
    const int flags =
        (role == ConnectionRole::Writer ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
        SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    const QByteArray file = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(file.constData(), &db, flags, cipherVfsName());
    // Takes the handle before the result is checked: SQLite usually hands one out even when
    // opening fails, and it must be closed. Every later throw in this function closes it the same
    // way.
    std::unique_ptr<Connection> connection(new Connection(db, role));
    if (rc != SQLITE_OK) throwError(db, rc);
    // Nothing may run before the key.
    runKeyStatement(db, key);
    registerFunctions(db);
    // Waits up to 30 seconds for another connection's lock before failing as busy.
    connection->exec(QStringLiteral("PRAGMA busy_timeout = 30000"));
    if (role == ConnectionRole::Writer) {
        // WAL mode is stored in the file, so readers find it already set.
        connection->query(QStringLiteral("PRAGMA journal_mode = WAL"));
        connection->query(QStringLiteral("PRAGMA journal_size_limit = 6291456"));
    }
    connection->exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // Without this, a row pushed out by INSERT OR REPLACE fires no delete triggers, and tables
    // kept by triggers would go on counting it.
    connection->exec(QStringLiteral("PRAGMA recursive_triggers = TRUE"));
    // A larger page cache than the 2 MB default: every page read from disk is also decrypted.
    connection->exec(QStringLiteral("PRAGMA cache_size = -32768"));
    // A key that does not fit fails on the first page read at the latest.
    connection->query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    return connection;
}

Connection::~Connection() {
    // Statements go before the handle: sqlite3_close_v2 would otherwise keep the connection alive
    // until the last one is finalized.
    for (sqlite3_stmt* stmt : std::as_const(statements_)) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
}

struct CachedStatement {
    static sqlite3_stmt* get(Connection& c, const QString& sql) {
        // The key is the exact SQL text, so values belong in parameters; written into the text,
        // each value would take an entry of its own.
        if (sqlite3_stmt* found = c.statements_.value(sql)) return found;
        if (c.statements_.size() >= kStatementCacheLimit) {
            // At 256 entries the whole cache is dropped. No statement is in use at this point,
            // because a Statement ends before the next lookup on the connection.
            for (sqlite3_stmt* stmt : std::as_const(c.statements_)) sqlite3_finalize(stmt);
            c.statements_.clear();
        }
        sqlite3_stmt* stmt = prepare(c.db_, sql);
        c.statements_.insert(sql, stmt);
        return stmt;
    }
};

// Stops at the first statement that fails; outside a transaction, the effects of those before it
// stay.
void Connection::exec(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, text.constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        throw SqlError(message, sqlite3_extended_errcode(db_));
    }
}

void Connection::execKept(const QString& sql) {
    auto found = keptTexts_.constFind(sql);
    if (found == keptTexts_.constEnd()) {
        if (keptTexts_.size() >= kStatementCacheLimit) keptTexts_.clear();
        // Split where SQLite's parser ends each statement.
        QStringList parts;
        const QByteArray text = sql.toUtf8();
        const char* at = text.constData();
        const char* const end = at + text.size();
        while (at < end) {
            sqlite3_stmt* stmt = nullptr;
            const char* tail = nullptr;
            // Compiled here only to find where the statement ends. All parts are compiled before
            // the first one runs, so a statement cannot use a table that an earlier one in the
            // same text creates.
            const int rc = sqlite3_prepare_v2(db_, at, int(end - at), &stmt, &tail);
            if (rc != SQLITE_OK) throwError(db_, rc);
            if (!stmt) break;  // only blanks or comments are left
            sqlite3_finalize(stmt);
            parts << QString::fromUtf8(at, int(tail - at));
            at = tail;
        }
        found = keptTexts_.insert(sql, parts);
    }
    for (const QString& part : *found) {
        Statement statement(db_, CachedStatement::get(*this, part));
        while (statement.step()) {}
    }
}

qint64 Connection::execute(const QString& sql, const QVariantList& params) {
    Statement statement(db_, CachedStatement::get(*this, sql));
    statement.bind(params);
    while (statement.step()) {}
    // Counts rows changed by the statement itself, not by its triggers. A statement other than
    // INSERT, UPDATE or DELETE leaves the previous count standing.
    return sqlite3_changes64(db_);
}

QueryResult Connection::query(const QString& sql, const QVariantList& params) {
    Statement statement(db_, CachedStatement::get(*this, sql));
    statement.bind(params);
    QueryResult result;
    const int count = sqlite3_column_count(statement.stmt);
    // Names are read before the first step, so a result without rows still has its columns.
    for (int i = 0; i < count; ++i) result.columns << QString::fromUtf8(sqlite3_column_name(statement.stmt, i));
    while (statement.step()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i) row << statement.column(i);
        result.rows.push_back(std::move(row));
    }
    return result;
}

QSet<QString> Connection::tablesRead(const QString& sql) {
    QSet<QString> tables;
    // Only listens: SQLite calls it for each access while compiling, and SQLITE_OK lets everything
    // pass.
    auto authorizer = [](void* data, int action, const char* a, const char*, const char*, const char*) -> int {
        if (action == SQLITE_READ && a) static_cast<QSet<QString>*>(data)->insert(QString::fromUtf8(a));
        return SQLITE_OK;
    };
    sqlite3_set_authorizer(db_, authorizer, &tables);
    try {
        // Not taken from the cache, since a statement already compiled would not call the
        // authorizer and the set would stay empty. It is never stepped.
        Statement statement(db_, sql);
    } catch (...) {
        // The authorizer points at the local set, so it has to be removed on this path too, before
        // `tables` goes away.
        sqlite3_set_authorizer(db_, nullptr, nullptr);
        throw;
    }
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    return tables;
}

}  // namespace database::engine
