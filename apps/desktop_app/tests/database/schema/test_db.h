/*
 * Gives a test a private SQLite database that lives in memory exactly as long as its TestDb
 * object. Statements go through exec, which hands an error back as text, and results come back
 * through column as QVariants. handle lends the open connection to code that calls SQLite
 * directly; the object keeps ownership and closes it.
 */
#pragma once
// A small in-memory SQLite database for schema tests.
#include <sqlite3.h>

#include <QString>
#include <QVariant>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace database_test {

class TestDb {
public:
    TestDb() {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("cannot open an in-memory database");
    }
    ~TestDb() { sqlite3_close(db_); }
    // Two copies would hold the same connection and close it twice.
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    // Runs statements; answers the error text, empty on success.
    QString exec(const QString& sql) {
        char* error = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_exec(db_, utf8.constData(), nullptr, nullptr, &error) == SQLITE_OK) return {};
        QString text = QString::fromUtf8(error ? error : "unknown error");
        // SQLite allocates the message, so it is released with sqlite3_free, after the QString has
        // copied it.
        sqlite3_free(error);
        return text;
    }

    // First column of every row of a query without parameters.
    std::vector<QVariant> column(const QString& sql) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        std::vector<QVariant> out;
        if (sqlite3_prepare_v2(db_, utf8.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            // A query that does not compile fails the test but does not end it; the caller gets an
            // empty list.
            ADD_FAILURE() << sqlite3_errmsg(db_);
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            switch (sqlite3_column_type(stmt, 0)) {
                case SQLITE_NULL:
                    // A NULL still adds an entry, a null QVariant, so the list stays as long as
                    // the result.
                    out.emplace_back();
                    break;
                case SQLITE_INTEGER:
                    out.emplace_back(qint64(sqlite3_column_int64(stmt, 0)));
                    break;
                case SQLITE_FLOAT:
                    out.emplace_back(sqlite3_column_double(stmt, 0));
                    break;
                default:
                    out.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
            }
        }
        sqlite3_finalize(stmt);
        return out;
    }

    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace database_test
