#pragma once
// A temporary encrypted database with the application's full schema, opened through the engine
// and the database client as the application opens them.
#include "database/engine/app_database.h"
#include "database/engine/database_client.h"
#include "database/engine/sync_database.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>
#include <utility>
#include <vector>

namespace testing_support {

// The cipher's 256-bit key itself ("raw:" and 64 hex digits): the pages are encrypted and
// authenticated as with any key, but no connection spends a few hundred milliseconds deriving it
// from a passphrase. Deriving a passphrase key stays tested by the engine's encrypted-open tests.
inline const QString kTestDatabaseKey =
    QStringLiteral("raw:746573742d64617461626173652d6b65792d3031323334353637383961626364");

// A raw cipher key of a test's own database, the same for the same seed (a file opened again).
QString rawDatabaseKey(const QString& seed);

class TempAppDatabase {
public:
    explicit TempAppDatabase(const QString& key = kTestDatabaseKey,
                             const QString& fileName = QStringLiteral("powersync.db"));
    TempAppDatabase(const TempAppDatabase&) = delete;
    TempAppDatabase& operator=(const TempAppDatabase&) = delete;

    // A file beside the database, in the same temporary folder.
    QString filePath(const QString& name) const;
    // A statement of the test's own, for breaking the database (a dropped table, a refusing
    // trigger) or clearing the upload queue. Rows are seeded with seedRows (row_builders.h).
    void sql(const QString& statement, const QVariantList& params = {});
    // The number of rows of the table.
    int count(const QString& table);
    // The first row the statement reads (empty when none).
    QVariantList row(const QString& statement, const QVariantList& params = {});
    // The ids of the table's rows (those of `where`, with its parameters, when given), by id.
    QStringList ids(const QString& table, const QString& where = QString(), const QVariantList& params = {});
    // One row as the server sends it: applied as a download, it queues nothing for upload.
    void download(const QString& table, const QString& id, const QJsonObject& data);
    // Many rows of one table the same way, in one change set (ids with their columns).
    void downloadAll(const QString& table, const std::vector<std::pair<QString, QJsonObject>>& rows);

    QTemporaryDir dir;
    std::shared_ptr<database::engine::SyncDatabase> db;
    std::unique_ptr<database::engine::DatabaseClient> client;
};

// A client over the same file whose opening fails: every read, write and watch through it fails,
// as on a database that cannot be opened.
std::unique_ptr<database::engine::DatabaseClient> brokenClient(const TempAppDatabase& database);

}  // namespace testing_support
