/*
 * Opens an encrypted app database in a temporary folder and gives tests short ways to fill and
 * read it. Plain statements and reads go through the client, while downloads go to the sync
 * database beneath it, the way rows from the server arrive. Both work on the one open database.
 */
#include "testing/app_database.h"

#include <QCryptographicHash>
#include <QDir>

#include <stdexcept>

namespace testing_support {

using database::engine::DatabaseClient;
using database::engine::SyncDatabase;

TempAppDatabase::TempAppDatabase(const QString& key, const QString& fileName) {
    // The check comes first because the database file's path is built inside this folder.
    if (!dir.isValid()) throw std::runtime_error("no temporary folder");
    // One key derivation: the tests need the encryption, not its full cost.
    db = SyncDatabase::open(filePath(fileName), key, database::engine::appEngineSchema(),
                            database::engine::SyncDatabaseOptions{1});
    client = std::make_unique<DatabaseClient>(db, database::engine::appOrmMigration());
}

// The digest is 32 bytes, so a seed of any length gives "raw:" and 64 hex digits, and the same
// seed gives the same key again.
QString rawDatabaseKey(const QString& seed) {
    return QStringLiteral("raw:") +
           QString::fromLatin1(QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString TempAppDatabase::filePath(const QString& name) const { return QDir(dir.path()).filePath(name); }

void TempAppDatabase::sql(const QString& statement, const QVariantList& params) {
    client->customStatement(statement, params);
}

int TempAppDatabase::count(const QString& table) {
    return client->select(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).rows.at(0).at(0).toInt();
}

// No row gives an empty list, so callers check before they index.
QVariantList TempAppDatabase::row(const QString& statement, const QVariantList& params) {
    return client->getFirstOrNull(statement, params).value_or(QVariantList{});
}

QStringList TempAppDatabase::ids(const QString& table, const QString& where, const QVariantList& params) {
    QStringList out;
    // With table "sale" and where "paid = ?" this reads SELECT "id" FROM "sale" WHERE paid = ?
    // ORDER BY "id"; `params` fills the marks.
    const QString statement = QStringLiteral("SELECT \"id\" FROM \"%1\"%2 ORDER BY \"id\"")
                                  .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    for (const QVariantList& r : client->select(statement, params).rows) out << r.value(0).toString();
    return out;
}

void TempAppDatabase::download(const QString& table, const QString& id, const QJsonObject& data) {
    if (!db->applyServerChanges({{database::engine::ServerOp::Kind::Put, table, id, data}}))
        throw std::runtime_error("the download was held back");
}

void TempAppDatabase::downloadAll(const QString& table, const std::vector<std::pair<QString, QJsonObject>>& rows) {
    std::vector<database::engine::ServerOp> ops;
    ops.reserve(rows.size());
    for (const auto& [id, data] : rows) ops.push_back({database::engine::ServerOp::Kind::Put, table, id, data});
    if (!db->applyServerChanges(ops)) throw std::runtime_error("the download was held back");
}

// The migration's one statement is cut off after its parenthesis, so running it fails.
std::unique_ptr<DatabaseClient> brokenClient(const TempAppDatabase& database) {
    return std::make_unique<DatabaseClient>(
        database.db, database::engine::OrmMigration{1, {QStringLiteral("CREATE TABLE broken (")}});
}

}  // namespace testing_support
