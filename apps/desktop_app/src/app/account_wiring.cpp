/*
 * Connects the account screens to the sync connector, the local database and the storage client.
 * ConnectorAccountSync forwards sync calls to the connector, and AppAccountSession answers from
 * stored rows who is signed in and which business is current. Those rows can be read in two ways:
 * the readStored functions throw on more than one row, while the stored id functions take the
 * first row and give an empty text when nothing can be read.
 */
#include "app/account_wiring.h"

#include "app/app_state_wiring.h"
#include "core/foundation/errors.h"
#include "core/foundation/guarded.h"
#include "core/storage/storage_client.h"
#include "core/sync/sync_connector.h"
#include "core/sync/sync_engine.h"
#include "core/tokens/session_token_repository.h"
#include "database/engine/database_client.h"

#include <QFuture>

namespace app {

ConnectorAccountSync::ConnectorAccountSync(SyncConnector& connector, StorageClient& storage)
    : connector_(connector),
      storage_(storage) {}

QFuture<void> ConnectorAccountSync::connectSync() {
    StorageClient* storage = &storage_;
    // The function given to the connector reads the token record whenever it is called, not now,
    // so it can pick up a later token. It holds a pointer to the storage, which must outlive its
    // use.
    return connector_.connectSync([storage] { return QtFuture::makeReadyFuture(readTokenRecordOrEmpty(*storage)); });
}

QFuture<void> ConnectorAccountSync::reconnectSyncForBusiness(const QString& businessId, bool requireOnline) {
    return connector_.reconnectSyncForBusiness(businessId, requireOnline);
}

QFuture<void> ConnectorAccountSync::nextConnectionDownloaded() {
    // The generation is read at the moment of this call, so it matters whether a caller asks
    // before or after starting a new connection.
    SyncEngine& engine = connector_.engine();
    return engine.waitForSyncAfter(engine.connectionGeneration());
}

QFuture<bool> ConnectorAccountSync::isUploadQueueEmpty() { return connector_.isUploadQueueEmpty(); }

QFuture<void> ConnectorAccountSync::resetSyncData() { return connector_.resetSyncData(); }

// The column order must match the indexes in signedInUserFromRow. LIMIT 2 is enough to tell a
// single row from several without reading the whole table.
const QString& signedInUserSelect() {
    static const QString sql =
        QStringLiteral("SELECT id, user_name, user_phone, own_referral_code, image FROM users LIMIT 2");
    return sql;
}

UserAccount signedInUserFromRow(const QVariantList& r) {
    return UserAccount{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString()};
}

const QString& currentBusinessSelect() {
    static const QString sql = QStringLiteral("SELECT business_id FROM user_packages LIMIT 2");
    return sql;
}

UserAccount readStoredSignedInUser(database::engine::DatabaseClient& db) {
    const auto rows = db.select(signedInUserSelect());
    if (rows.isEmpty()) return kEmptyUserAccount;
    if (rows.size() > 1) throw StateError(QStringLiteral("More than one signed-in user is stored."));
    return signedInUserFromRow(rows.rows.front());
}

CurrentBusinessRecord readStoredCurrentBusiness(database::engine::DatabaseClient& db) {
    const auto rows = db.select(currentBusinessSelect());
    if (rows.isEmpty()) return {};
    if (rows.size() > 1) throw StateError(QStringLiteral("More than one current business is stored."));
    const QVariant id = rows.rows.front().front();
    // A NULL id passes and becomes an empty text; a number, for example, throws instead of being
    // turned into a text.
    if (id.isValid() && !id.isNull() && id.typeId() != QMetaType::QString)
        throw StateError(QStringLiteral("The current business id is not a text."));
    return CurrentBusinessRecord{id.toString()};
}

namespace {
// The first column of the first row `select` reads, empty when none or when the read fails
// (runGuarded reports the failure under `operation`).
QString storedFirstText(database::engine::DatabaseClient& db, const QString& select, const QString& operation) {
    QString id;
    runGuarded(
        [&] {
            if (const auto row = db.getFirstOrNull(select)) id = row->at(0).toString();
        },
        operation);
    return id;
}
}  // namespace

QString storedSignedInUserId(database::engine::DatabaseClient& db) {
    return storedFirstText(db, signedInUserSelect(), QStringLiteral("storedSignedInUserId"));
}

QString storedCurrentBusinessId(database::engine::DatabaseClient& db) {
    return storedFirstText(db, currentBusinessSelect(), QStringLiteral("storedCurrentBusinessId"));
}

AppAccountSession::AppAccountSession(database::engine::DatabaseClient& db, StorageClient& storage,
                                     std::function<void()> onUnlock, std::function<void()> onOnboardingDone)
    : db_(db),
      storage_(storage),
      onUnlock_(std::move(onUnlock)),
      onOnboardingDone_(std::move(onOnboardingDone)) {}

void AppAccountSession::unlockApp() {
    // Set before the callback, so code it runs already finds the session unlocked.
    unlocked_ = true;
    if (onUnlock_) onUnlock_();
}

void AppAccountSession::completeOnboarding() {
    // A given callback replaces the storage write altogether; kFirstLaunch is written here only
    // without one.
    if (onOnboardingDone_) return onOnboardingDone_();
    storage_.storageWrite(storage_keys::kFirstLaunch, QJsonValue(false));
}

QString AppAccountSession::currentBusinessId() const { return storedCurrentBusinessId(db_); }

QString AppAccountSession::currentUserId() const { return storedSignedInUserId(db_); }

double AppAccountSession::downloadProgress() const { return app_ ? app_->state().syncState.downloadProgress : 0; }

Subscription AppAccountSession::watchDownloadProgress(std::function<void(double)> onProgress) {
    // Without an app state to watch, the base class's version takes over; otherwise only the
    // progress is picked out of the app state.
    if (!app_) return accounts::AccountSession::watchDownloadProgress(std::move(onProgress));
    return watchAppStateValue<double>(
        app_, [](const settings::AppState& a) { return a.syncState.downloadProgress; }, std::move(onProgress));
}

}  // namespace app
