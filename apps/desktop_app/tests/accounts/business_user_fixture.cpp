/*
 * Plays the part of the sync engine by copying rows from the server's SQLite file into the
 * client's database. Entering a business first renews the token, then reads the role id from it
 * and copies that role's permissions with the roles, menus and memberships. The order matters,
 * because the stored token decides which permission rows arrive. Creating a business ends in the
 * same path.
 */
#include "business_user_fixture.h"

#include "backend.h"

#include <QJsonDocument>

#include <sqlite3.h>

namespace accounts_test {

void ManagementWorld::SetUp() {
    AccountsWorld::SetUp();
    // The repositories are built on the api, storage and database that the base setup creates, so
    // the base runs first here and last in TearDown().
    businessUsers = std::make_unique<accounts::BusinessUserRepository>(*api, *storage, *db);
    permissions = std::make_unique<accounts::PermissionRepository>(*db);
}

void ManagementWorld::TearDown() {
    permissions.reset();
    businessUsers.reset();
    AccountsWorld::TearDown();
}

// Opens its own read-only connection for each call and closes it on every way out. A failure to
// open or prepare is reported to the test and gives an empty list, so to the caller it looks like
// no match.
QList<QVariantMap> ManagementWorld::serverRows(const QString& sql, const QVariantList& params) {
    QList<QVariantMap> rows;
    sqlite3* file = nullptr;
    const std::string path = server->backend().options().dataFile;
    if (sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it still has to be closed.
        sqlite3_close(file);
        ADD_FAILURE() << "cannot open the server's data";
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(file, text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(file);
        sqlite3_close(file);
        return rows;
    }
    std::vector<QByteArray> keep;
    for (int i = 0; i < params.size(); ++i) {
        keep.push_back(params[i].toString().toUtf8());
        // SQLite numbers its placeholders from 1, so params[0] binds to the first question mark.
        // Values are bound as text whatever their QVariant type.
        sqlite3_bind_text(stmt, i + 1, keep.back().constData(), -1, SQLITE_TRANSIENT);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVariantMap row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    row.insert(name, qint64(sqlite3_column_int64(stmt, c)));
                    break;
                case SQLITE_FLOAT:
                    row.insert(name, sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_NULL:
                    row.insert(name, QVariant());
                    break;
                default:
                    row.insert(name, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
            }
        }
        rows << row;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(file);
    return rows;
}

// Copies only the columns both sides know. If the server row has id, name and x but the local
// table lacks x, the statement becomes INSERT INTO t (id, name) VALUES (?, ?). The table name and
// condition go into the SQL as written; values belong in params.
void ManagementWorld::copyServerRows(const QString& table, const QString& where, const QVariantList& params) {
    const QStringList local = db->tableColumns(table);
    for (const QVariantMap& row : serverRows(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, where), params)) {
        QStringList columns;
        QVariantList values;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            if (!local.contains(it.key())) continue;
            columns << it.key();
            values << it.value();
        }
        // Removing the row with the same id first makes the copy repeatable. Local rows that the
        // server no longer has are left alone.
        db->customStatement(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {row.value("id")});
        db->customStatement(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, columns.join(", "), QStringList(columns.size(), "?").join(", ")),
                            values);
    }
}

// Gives an empty string when the server has no role of that name.
QString ManagementWorld::serverRoleId(const QString& roleName) {
    const auto rows = serverRows("SELECT id FROM roles WHERE name = ?", {roleName});
    return rows.isEmpty() ? QString() : rows.first().value("id").toString();
}

void ManagementWorld::enterBusiness(const QString& businessId) {
    // Has to finish before the rows are delivered, since the next call reads the role from the
    // token this one stores.
    awaitVoid(sync->reconnectSyncForBusiness(businessId, true));
    deliverBusinessRows(businessId);
}

QString ManagementWorld::createAndEnterBusiness(const QString& name) {
    const accounts::BusinessTypesResult types = await(businessTypes->fetchBusinessTypes());
    EXPECT_FALSE(types.types.isEmpty());
    const QString userId = signedInUserId();
    // The call answers with an optional error, so no value means success. It does not return the
    // new id, which is why the list is searched by name below; with two equal names the last one
    // listed wins.
    EXPECT_FALSE(await(businesses->createBusiness("Road 7, Dhaka", name, types.types.first().id, userId)).has_value());
    QString businessId;
    for (const accounts::UserBusinessItem& item : await(businesses->fetchUserBusinesses(userId)))
        if (item.businessName == name) businessId = item.businessId;
    EXPECT_FALSE(businessId.isEmpty());
    enterBusiness(businessId);
    return businessId;
}

// A failed ASSERT leaves only this function, and the calling test goes on. The code has to be
// verified before the PIN is sent, and sync connects once the session exists.
void ManagementWorld::signIn(const QString& phone, const QString& pin) {
    ASSERT_FALSE(await(auth->sendOtp(phone, "Brivano", accounts::OtpType::signIn)).has_value());
    const accounts::OtpVerification verified =
        await(auth->verifyOtp(phone, lastCodeFor(phone), accounts::OtpType::signIn));
    ASSERT_TRUE(verified.salt.has_value());
    ASSERT_FALSE(await(auth->signInWithPin(pin, phone)).has_value());
    awaitVoid(sync->connectSync());
}

void ManagementWorld::deliverBusinessRows(const QString& businessId) {
    const QString roleId =
        core::parseJwt(core::readTokenRecordOrEmpty(*storage).token).payload.value("role_id").toString();
    ASSERT_FALSE(roleId.isEmpty()) << "not a business token";
    // These two tables depend on the role and the business. Copying replaces only matching ids, so
    // without clearing them the owner's permissions would remain after a staff member enters.
    db->customStatement("DELETE FROM menu_permissions");
    db->customStatement("DELETE FROM user_business");
    copyServerRows("roles");
    copyServerRows("menu_groups");
    copyServerRows("menus");
    copyServerRows("menu_permissions", "role_id = ?", {roleId});
    copyServerRows("user_business", "business_id = ?", {businessId});
}

}  // namespace accounts_test
