#include "accounts_fixture.h"

#include "core/tokens/jwt.h"
#include "backend.h"

#include <sqlite3.h>

namespace accounts_test {

// Returns quietly when there is no token, no user id, no readable file or no such user; the local
// users table is then left as it was.
void FakeSync::writeUserRowFromServer() {
    const core::TokenRecord record = tokens_.readTokenRecordOrEmpty();
    if (record.token.isEmpty()) return;
    const QString userId = core::parseJwt(record.token).payload.value("sub").toString();
    if (userId.isEmpty()) return;
    sqlite3* server = nullptr;
    const std::string path = backend_.options().dataFile;
    if (sqlite3_open_v2(path.c_str(), &server, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed all
        // the same.
        sqlite3_close(server);
        return;
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(server,
                       "SELECT user_name, user_phone, user_pin, own_referral_code, other_referral_code FROM users "
                       "WHERE id = ?",
                       -1, &stmt, nullptr);
    const QByteArray id = userId.toUtf8();
    sqlite3_bind_text(stmt, 1, id.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        // Keeps SQL NULL apart from an empty string: a NULL column becomes an invalid QVariant, ""
        // stays "". Columns count from 0, while the bound parameter above counts from 1.
        auto text = [&](int i) -> QVariant {
            const unsigned char* v = sqlite3_column_text(stmt, i);
            return v ? QVariant(QString::fromUtf8(reinterpret_cast<const char*>(v))) : QVariant();
        };
        // The table must hold one user at most, because currentUserId() reads the first row
        // without a condition.
        db_.customStatement("DELETE FROM users");
        db_.customStatement(
            "INSERT INTO users(id, user_name, user_phone, user_pin, own_referral_code, other_referral_code) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {userId, text(0), text(1), text(2), text(3), text(4)});
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(stmt);
    sqlite3_close(server);
}

void AccountsWorld::SetUp() {
    ASSERT_TRUE(dir.isValid());
    launcher = std::make_unique<testing_support::StandInLauncher>(
        dir.filePath("server.db"), [](standin::ServerOptions& o) { o.signingKey = "accounts-test-signing-key"; });
    server = &launcher->server();
    const QString origin = launcher->apiBase();

    store = std::make_shared<MemoryStore>();
    storage = testing_support::makeStorage(
        store, {.databaseKey = kDbKey, .installationId = QStringLiteral("install-accounts"), .readStartupKeys = false});
    api = std::make_unique<core::ApiClient>(core::ApiEndpoints{origin, origin});
    // The probe shares ownership of the flag, so setOnline() works on it after the service is
    // built.
    auto online = online_;
    connectivity = std::make_unique<core::ConnectivityService>(
        [online] { return QtFuture::makeReadyFuture(online->load()); }, std::chrono::milliseconds(600000));
    local = std::make_unique<testing_support::TempAppDatabase>(kDbKey, QStringLiteral("local.db"));
    syncDb = local->db;
    db = local->client.get();
    tokens = std::make_unique<core::SessionTokenRepository>(*api, *storage, *connectivity);
    sync = std::make_unique<FakeSync>(*db, *tokens, server->backend());
    auth = std::make_unique<accounts::AuthService>(*api, *storage, *connectivity, *sync);
    users = std::make_unique<accounts::UserRepository>(*api, *db, *connectivity, *storage);
    users->setUserWait(std::chrono::milliseconds(15000));
    businesses = std::make_unique<accounts::BusinessRepository>(*api, *db, *storage, *connectivity);
    businessTypes = std::make_unique<accounts::BusinessTypeRepository>(*api, *connectivity);
}

// Users go before what they refer to: sync holds references to the database client, the tokens and
// the server's backend. After a failed SetUp this still runs, and resetting empty pointers does
// nothing.
void AccountsWorld::TearDown() {
    businessTypes.reset();
    businesses.reset();
    users.reset();
    auth.reset();
    sync.reset();
    tokens.reset();
    db = nullptr;
    syncDb.reset();
    local.reset();
    server = nullptr;
    launcher.reset();
}

int AccountsWorld::lastCodeFor(const QString& phone) { return launcher->lastCodeFor(phone).value_or(-1); }

// An empty optional means success in these calls. The code can be read from the launcher only
// after sendOtp has finished.
void AccountsWorld::signUpUser(const QString& phone, const QString& name, const QString& pin) {
    ASSERT_FALSE(await(auth->sendOtp(phone, "Brivano", accounts::OtpType::signUp)).has_value());
    const accounts::OtpVerification verified =
        await(auth->verifyOtp(phone, lastCodeFor(phone), accounts::OtpType::signUp));
    ASSERT_FALSE(verified.message.has_value()) << verified.message->toStdString();
    ASSERT_FALSE(await(auth->signUp(pin, "", name, phone)).has_value());
    awaitVoid(sync->connectSync());
}

}  // namespace accounts_test
