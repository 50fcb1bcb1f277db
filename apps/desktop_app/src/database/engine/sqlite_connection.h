#pragma once
// A thin layer over one SQLite connection of the encrypted local database: statements with
// bound parameters only, results as Qt values. Values bind as: invalid/null -> NULL, bool -> 0/1,
// integers -> INTEGER, floating point -> REAL, QString -> TEXT, QByteArray -> BLOB; they read
// back as qint64, double, QString, QByteArray or an invalid QVariant for NULL.
#include "core/foundation/errors.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace database::engine {

// A failed SQLite call. The message is SQLite's; it never holds the database key.
class SqlError : public core::AppException {
public:
    SqlError(const QString& message, int code) : AppException(message), code_(code) {}
    QString typeName() const override { return QStringLiteral("SqliteException"); }
    QString text() const override { return QStringLiteral("SqliteException(%1): %2").arg(code_).arg(message()); }
    int code() const { return code_; }

private:
    int code_;
};

// Rows of one query, each row its values in column order.
struct QueryResult {
    QStringList columns;
    std::vector<QVariantList> rows;

    bool isEmpty() const { return rows.empty(); }
    int size() const { return int(rows.size()); }
    int columnIndex(const QString& name) const { return int(columns.indexOf(name)); }
    // The value of the named column in the row; invalid when the column is unknown.
    QVariant value(int row, const QString& column) const;
    friend bool operator==(const QueryResult& a, const QueryResult& b) {
        return a.columns == b.columns && a.rows == b.rows;
    }
};

enum class ConnectionRole { Writer, Reader };

class Connection {
public:
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // Opens the file through the cipher layer and runs the key statement first, then
    // busy_timeout 30000, WAL (writer), journal_size_limit 6291456 (writer), synchronous
    // NORMAL and recursive_triggers TRUE. It adds the SQL function lower_contains(text, part): 1
    // when the lower-cased `text` holds the lower-cased `part` (QString::toLower, every script),
    // else 0 (also for a null). A key that does not open the file fails here with
    // SqlError and leaves the file as it was.
    static std::unique_ptr<Connection> open(const QString& path, const QString& key, ConnectionRole role);

    sqlite3* handle() const { return db_; }
    ConnectionRole role() const { return role_; }

    // Runs SQL text without parameters (may hold several statements).
    void exec(const QString& sql);
    // Runs SQL text without parameters, as exec, each of its statements prepared once and kept
    // (execute's cache): for texts run again and again, whose statements make no tables.
    void execKept(const QString& sql);
    // Runs one statement with bound parameters; answers sqlite3_changes().
    qint64 execute(const QString& sql, const QVariantList& params = {});
    QueryResult query(const QString& sql, const QVariantList& params = {});
    // The tables (and views) one statement reads, as SQLite reports them while preparing it.
    QSet<QString> tablesRead(const QString& sql);

private:
    friend struct CachedStatement;
    Connection(sqlite3* db, ConnectionRole role) : db_(db), role_(role) {}
    sqlite3* db_;
    ConnectionRole role_;
    // Prepared statements by SQL text, reused by execute and query (triggers make preparing a
    // write to a view costly). Cleared when it grows past its limit.
    QHash<QString, struct sqlite3_stmt*> statements_;
    // execKept's texts, each as its statements' texts.
    QHash<QString, QStringList> keptTexts_;
};

// The SQL text literal of a key: enclosed in single quotes, each single quote doubled.
QString sqlTextLiteral(const QString& text);
// A double-quoted SQL identifier, each double quote doubled.
QString quoteIdentifier(const QString& name);

// The name of the VFS stack every connection uses (the cipher layer over the platform's files).
const char* cipherVfsName();

}  // namespace database::engine
