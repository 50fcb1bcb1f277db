/*
 * Adapts the sync connector and the application's session to the interfaces the accounts area
 * works with. Sync calls go straight on to the connector, with the stored tokens supplied for
 * connecting. The session keeps only the unlock flag in memory; user and business ids are queried
 * from the local database on each call, so a sign-in or a change of business shows without telling
 * the session. The references held here are not owned and must outlive the objects.
 */
#include "core/shell/account_wiring.h"

#include "core/foundation/guarded.h"
#include "core/storage/storage_client.h"
#include "core/sync/sync_connector.h"
#include "core/tokens/session_token_repository.h"
#include "database/engine/database_client.h"

#include <QFuture>

namespace core {

ConnectorAccountSync::ConnectorAccountSync(SyncConnector& connector, StorageClient& storage)
    : connector_(connector), storage_(storage) {}

QFuture<void> ConnectorAccountSync::connectSync() {
    StorageClient* storage = &storage_;
    // The token record is read when the connector calls this, so it gets the tokens stored at that
    // moment. Capturing the storage pointer instead of this keeps the callback independent of the
    // adapter's lifetime.
    return connector_.connectSync([storage] { return QtFuture::makeReadyFuture(readTokenRecordOrEmpty(*storage)); });
}

QFuture<void> ConnectorAccountSync::reconnectSyncForBusiness(const QString& businessId, bool requireOnline) {
    return connector_.reconnectSyncForBusiness(businessId, requireOnline);
}

QFuture<bool> ConnectorAccountSync::isUploadQueueEmpty() { return connector_.isUploadQueueEmpty(); }

QFuture<void> ConnectorAccountSync::resetSyncData() { return connector_.resetSyncData(); }

QString storedSignedInUserId(database::engine::DatabaseClient& db) {
    // Stays empty when users has no row; ApplicationView takes that as signed out.
    QString id;
    runGuarded([&] {
        if (const auto row = db.getFirstOrNull(QStringLiteral("SELECT id FROM users LIMIT 1"))) id = row->at(0).toString();
    }, QStringLiteral("storedSignedInUserId"));
    return id;
}

QString storedCurrentBusinessId(database::engine::DatabaseClient& db) {
    QString id;
    runGuarded([&] {
        if (const auto row = db.getFirstOrNull(QStringLiteral("SELECT business_id FROM user_packages LIMIT 1")))
            id = row->at(0).toString();
    }, QStringLiteral("storedCurrentBusinessId"));
    return id;
}

AppAccountSession::AppAccountSession(database::engine::DatabaseClient& db, StorageClient& storage,
                                     std::function<void()> onUnlock)
    : db_(db), storage_(storage), onUnlock_(std::move(onUnlock)) {}

void AppAccountSession::unlockApp() {
    // Set before the callback, so a callback that asks isUnlocked() gets true.
    unlocked_ = true;
    if (onUnlock_) onUnlock_();
}

void AppAccountSession::completeOnboarding() { storage_.storageWrite(storage_keys::kFirstLaunch, QJsonValue(false)); }

QString AppAccountSession::currentBusinessId() const { return storedCurrentBusinessId(db_); }

QString AppAccountSession::currentUserId() const { return storedSignedInUserId(db_); }

}  // namespace core
