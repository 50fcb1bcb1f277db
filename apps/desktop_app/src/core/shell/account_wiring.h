#pragma once
// The accounts area's views of the sync connector and of the application's session.
#include "accounts/data/account_sync.h"
#include "accounts/state/account_session.h"

#include <functional>

namespace database::engine {
class DatabaseClient;
}

namespace core {

class StorageClient;
class SyncConnector;

class ConnectorAccountSync : public accounts::AccountSync {
public:
    ConnectorAccountSync(SyncConnector& connector, StorageClient& storage);
    QFuture<void> connectSync() override;
    QFuture<void> reconnectSyncForBusiness(const QString& businessId, bool requireOnline) override;
    QFuture<bool> isUploadQueueEmpty() override;
    QFuture<void> resetSyncData() override;

private:
    SyncConnector& connector_;
    StorageClient& storage_;
};

// The session as the local database holds it now: the single users row and the user's package row.
QString storedSignedInUserId(database::engine::DatabaseClient& db);
QString storedCurrentBusinessId(database::engine::DatabaseClient& db);

class AppAccountSession : public accounts::AccountSession {
public:
    AppAccountSession(database::engine::DatabaseClient& db, StorageClient& storage, std::function<void()> onUnlock);
    void unlockApp() override;
    void completeOnboarding() override;
    QString currentBusinessId() const override;
    QString currentUserId() const override;
    bool isUnlocked() const { return unlocked_; }

private:
    database::engine::DatabaseClient& db_;
    StorageClient& storage_;
    std::function<void()> onUnlock_;
    bool unlocked_ = false;
};

}  // namespace core
