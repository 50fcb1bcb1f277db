#pragma once
// The accounts area's views of the sync connector and of the application's session.
#include "app/app_namespace.h"
#include "accounts/data/account_sync.h"
#include "accounts/state/account_session.h"
#include "core/startup/session_values.h"

#include <QVariantList>

#include <functional>

namespace database::engine {
class DatabaseClient;
}

namespace settings {
class AppStateObject;
}
namespace core {
class StorageClient;
class SyncConnector;
}  // namespace core

namespace app {

class ConnectorAccountSync : public accounts::AccountSync {
public:
    ConnectorAccountSync(SyncConnector& connector, StorageClient& storage);
    QFuture<void> connectSync() override;
    QFuture<void> reconnectSyncForBusiness(const QString& businessId, bool requireOnline) override;
    QFuture<void> nextConnectionDownloaded() override;
    QFuture<bool> isUploadQueueEmpty() override;
    QFuture<void> resetSyncData() override;

private:
    SyncConnector& connector_;
    StorageClient& storage_;
};

// The session as the local database holds it now: the single "users" row that the sync engine
// downloads after a sign-in, and the user's "user_packages" row with the current business.
// The select texts read two rows so that a strict reader can tell one from several.
const QString& signedInUserSelect();
UserAccount signedInUserFromRow(const QVariantList& row);
const QString& currentBusinessSelect();

// Strict forms for the start-up: several rows, or a business id that is no text, are errors.
UserAccount readStoredSignedInUser(database::engine::DatabaseClient& db);
CurrentBusinessRecord readStoredCurrentBusiness(database::engine::DatabaseClient& db);

// Forgiving forms for pages: the first row's id, or empty; never throw.
QString storedSignedInUserId(database::engine::DatabaseClient& db);
QString storedCurrentBusinessId(database::engine::DatabaseClient& db);

class AppAccountSession : public accounts::AccountSession {
public:
    // `onOnboardingDone` replaces the plain store of "firstLaunch" = false (the application state
    // stores it and publishes the change).
    AppAccountSession(database::engine::DatabaseClient& db, StorageClient& storage, std::function<void()> onUnlock,
                      std::function<void()> onOnboardingDone = {});
    // The download progress follows the application state `app` (none: always 0).
    void followDownloadProgress(settings::AppStateObject* app) { app_ = app; }
    void unlockApp() override;
    void completeOnboarding() override;
    QString currentBusinessId() const override;
    QString currentUserId() const override;
    double downloadProgress() const override;
    Subscription watchDownloadProgress(std::function<void(double)> onProgress) override;
    bool isUnlocked() const { return unlocked_; }

private:
    database::engine::DatabaseClient& db_;
    StorageClient& storage_;
    std::function<void()> onUnlock_;
    std::function<void()> onOnboardingDone_;
    bool unlocked_ = false;
    settings::AppStateObject* app_ = nullptr;
};

}  // namespace app
