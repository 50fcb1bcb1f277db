#pragma once
// The account tests' world: the stand-in server on free loopback ports, a real API client, an
// in-memory protected store, the local database, and a sync stand-in that does what the sync
// engine would do for these screens (the users row, the current business id).
#include "accounts/data/account_sync.h"
#include "accounts/data/auth_service.h"
#include "accounts/data/business_repository.h"
#include "accounts/data/pin_hash.h"
#include "accounts/data/user_repository.h"
#include "accounts/state/account_session.h"
#include "core/api/api_client.h"
#include "core/foundation/logger.h"
#include "core/network/connectivity_service.h"
#include "core/storage/platform_store.h"
#include "core/storage/storage_client.h"
#include "core/tokens/session_token_repository.h"
#include "database/engine/app_database.h"
#include "database/engine/sync_database.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/memory_store.h"
#include "testing/stand_in_launcher.h"
#include "testing/log_capture.h"

#include "http_server.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>

namespace accounts_test {

// A raw cipher key, as testing_support::kTestDatabaseKey: no key derivation per connection.
inline const QString kDbKey = QStringLiteral("raw:6163636f756e74732d74657374732d6b65792d6f662d7468652d646174616261");

using testing_support::MemoryStore;

// Each record as "logger|message|error", every level let through.
struct LogCapture : testing_support::LogCapture {
    LogCapture()
        : testing_support::LogCapture(
              [](const core::LogRecord& r) { return r.loggerName + "|" + r.message + "|" + r.error; }) {
        core::Logger::setRootLevel(core::LogLevel::All);
    }
};

// Waits for a future on the event loop and answers its value (the test fails on a time-out).
template <typename T>
T await(QFuture<T> future, int timeoutMs = 20000) {
    EXPECT_TRUE(testing_support::waitUntil([&] { return future.isFinished(); }, timeoutMs));
    return future.result();
}
inline void awaitVoid(QFuture<void> future, int timeoutMs = 20000) {
    EXPECT_TRUE(testing_support::waitUntil([&] { return future.isFinished(); }, timeoutMs));
    future.waitForFinished();
}
// The error of a failed future as text (typeName: message), empty when it succeeded.
template <typename T>
QString awaitError(QFuture<T> future, int timeoutMs = 20000) {
    EXPECT_TRUE(testing_support::waitUntil([&] { return future.isFinished(); }, timeoutMs));
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>) (void)future.result();
    } catch (const core::AppException& e) {
        return e.typeName() + ": " + e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// What the sync engine does for the account screens, done directly on the local tables.
class FakeSync : public accounts::AccountSync {
public:
    FakeSync(database::engine::DatabaseClient& db, core::SessionTokenRepository& tokens, standin::Backend& backend)
        : db_(db),
          tokens_(tokens),
          backend_(backend) {}

    QFuture<void> connectSync() override {
        ++connects;
        if (deliverUser) writeUserRowFromServer();
        return done();
    }
    QFuture<void> reconnectSyncForBusiness(const QString& businessId, bool) override {
        ++reconnects;
        if (failReconnectUnexpectedly) {
            QPromise<void> p;
            p.start();
            p.setException(std::make_exception_ptr(std::runtime_error("engine broke")));
            p.finish();
            return p.future();
        }
        const QString userId = currentUserId();
        return tokens_.obtainSessionToken(businessId, false, userId)
            .then(&db_, [this, businessId](const core::TokenRecord&) {
                if (deliverBusiness) setCurrentBusiness(businessId);
            });
    }
    QFuture<bool> isUploadQueueEmpty() override {
        QPromise<bool> p;
        p.start();
        p.addResult(uploadQueueEmpty);
        p.finish();
        return p.future();
    }
    QFuture<void> resetSyncData() override {
        ++resets;
        db_.customStatement("DELETE FROM users");
        db_.customStatement("DELETE FROM user_packages");
        return done();
    }

    QString currentUserId() {
        const auto row = db_.getFirstOrNull("SELECT id FROM users");
        return row ? row->at(0).toString() : QString();
    }
    void setCurrentBusiness(const QString& businessId) {
        db_.customStatement("DELETE FROM user_packages");
        db_.customStatement("INSERT INTO user_packages(id, business_id) VALUES (?, ?)",
                            {QUuid::createUuid().toString(QUuid::WithoutBraces), businessId});
    }
    // The users row as the server holds it for the stored token's user.
    void writeUserRowFromServer();

    bool uploadQueueEmpty = true;
    bool deliverUser = true;
    bool deliverBusiness = true;
    bool failReconnectUnexpectedly = false;
    int connects = 0;
    int reconnects = 0;
    int resets = 0;

private:
    static QFuture<void> done() {
        QPromise<void> p;
        p.start();
        p.finish();
        return p.future();
    }
    database::engine::DatabaseClient& db_;
    core::SessionTokenRepository& tokens_;
    standin::Backend& backend_;
};

class FakeSession : public accounts::AccountSession {
public:
    void unlockApp() override { ++unlocks; }
    void completeOnboarding() override { ++onboardingDone; }
    QString currentBusinessId() const override { return businessId; }
    QString currentUserId() const override { return userId; }
    int unlocks = 0;
    int onboardingDone = 0;
    QString businessId;
    QString userId;
};

class AccountsWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sign-up through the data layer: code, verification, sign-up with the PIN, the users row.
    void signUpUser(const QString& phone, const QString& name, const QString& pin);
    // The last code the server "sent" to the phone (digits with the country code, no "+").
    int lastCodeFor(const QString& phone);
    void setOnline(bool online) { online_->store(online); }

    QTemporaryDir dir;
    std::unique_ptr<testing_support::StandInLauncher> launcher;
    standin::StandInServer* server = nullptr;
    std::shared_ptr<std::atomic<bool>> online_ = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<MemoryStore> store;
    std::unique_ptr<core::StorageClient> storage;
    std::unique_ptr<core::ApiClient> api;
    std::unique_ptr<core::ConnectivityService> connectivity;
    std::unique_ptr<testing_support::TempAppDatabase> local;
    std::shared_ptr<database::engine::SyncDatabase> syncDb;
    database::engine::DatabaseClient* db = nullptr;
    std::unique_ptr<core::SessionTokenRepository> tokens;
    std::unique_ptr<FakeSync> sync;
    std::unique_ptr<accounts::AuthService> auth;
    std::unique_ptr<accounts::UserRepository> users;
    std::unique_ptr<accounts::BusinessRepository> businesses;
    std::unique_ptr<accounts::BusinessTypeRepository> businessTypes;
    FakeSession session;
};

}  // namespace accounts_test
